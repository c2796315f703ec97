#pragma once
#include "parties/ui/PartyDisplay.h"
#include "widgets/ListWindowModel.h"

#include <functional>

// The parties a page lists, one model for the table and the card grid: a
// window over the party table, searched in SQL, read a page at a time.
class PartyListModel : public ListWindowModel {
    Q_OBJECT
public:
    enum Column { Name, Phone, Address, Balance, Actions, ColumnCount };
    using ToParty = std::function<PartyDisplay::Row(const sql::Row&)>;

    PartyListModel(PartyDisplay::Kind kind, const QStringList& headings, ListQuery query, ToParty toParty,
                   QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    PartyDisplay::Row party(int row) const { return m_toParty(rowAt(row)); }
    PartyDisplay::Kind kind() const { return m_kind; }

private:
    PartyDisplay::Kind m_kind;
    ToParty m_toParty;
};
