#pragma once
#include "widgets/ItemViews.h"

#include <QColor>
#include <QStringList>

#include <functional>

// The model and the two delegates the sales and returns pages share: rows are
// asked of the page by number, so nothing is made per row.

// Roles the page's cell data answers besides the display text.
enum SaleListRole { BoldRole = Qt::UserRole + 1, BadgeRole };

class SaleListModel : public RefreshingTableModel {
    Q_OBJECT
public:
    using Cell = std::function<QVariant(int row, int column, int role)>;
    SaleListModel(QStringList headings, std::function<int()> count, Cell cell, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    int count() const override { return m_count(); }
    void reload() override {}

private:
    QStringList m_headings;
    std::function<int()> m_count;
    Cell m_cell;
};

// A small button of a row or card: an icon, or a text with an arrow after it.
struct ListButton {
    int action = 0;
    QString tooltip;
    Icons::Kind icon = Icons::Kind::Print;
    QColor color;
    QString text; // non-empty: a text button
};

// Table rows: texts (bold and coloured as the cell asks), a pill for the
// badge column and the buttons in the actions column.
class SaleRowDelegate : public ActionDelegate {
public:
    SaleRowDelegate(int rowAction, int actionsColumn, QList<ListButton> buttons, QObject* parent);
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_actionsColumn;
    QList<ListButton> m_buttons;
};

// What a card shows.
struct SaleCard {
    QString title;    // "INVOICE #12"
    QString subtitle; // the customer
    QString badge;
    QColor badgeColor;
    std::optional<Icons::Kind> badgeIcon;
    QString dateText;
    QString amountText;
    bool greyed = false;
    QList<ListButton> buttons; // icon buttons at the start of the bottom line
    ListButton details;        // the text button at its end
    bool detailsEnabled = true;
};

class SaleCardDelegate : public ActionDelegate {
public:
    SaleCardDelegate(int tapAction, std::function<SaleCard(int row)> card, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<ActionSpot> spotsOf(const SaleCard& card, const QStyleOptionViewItem& option) const;
    std::function<SaleCard(int row)> m_card;
};
