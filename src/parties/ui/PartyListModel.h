#pragma once
#include "parties/ui/PartyDisplay.h"
#include "widgets/ItemViews.h"

#include <functional>

// The parties a page lists (its controller's filtered list), one model for the
// table and the card grid.
class PartyListModel : public RefreshingTableModel {
    Q_OBJECT
public:
    enum Column { Name, Phone, Address, Balance, Actions, ColumnCount };

    PartyListModel(PartyDisplay::Kind kind, QStringList headings, std::function<QList<PartyDisplay::Row>()> source,
                   QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const PartyDisplay::Row& party(int row) const { return m_rows.at(row); }
    PartyDisplay::Kind kind() const { return m_kind; }

protected:
    int count() const override { return int(m_rows.size()); }
    void reload() override { m_rows = m_source(); }

private:
    PartyDisplay::Kind m_kind;
    QStringList m_headings;
    std::function<QList<PartyDisplay::Row>()> m_source;
    QList<PartyDisplay::Row> m_rows;
};
