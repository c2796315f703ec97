#pragma once
#include "widgets/ItemViews.h"
#include "widgets/ListWindowModel.h"

#include <QColor>
#include <QStringList>

#include <functional>

// The model and the two delegates the sales and returns pages share: rows are
// read as they come into view, so nothing is made per row.

// Roles the page's cell data answers besides the display text. The actions
// cell answers DisabledActionsRole with the actions (ints) of its buttons
// that are shown greyed and do nothing on that row.
enum SaleListRole { BoldRole = Qt::UserRole + 1, BadgeRole, DisabledActionsRole };

// The list window model with the pages' headings: aligned as their cells, the
// "#" of "Invoice #" kept at its end right to left.
class SaleListModel : public ListWindowModel {
    Q_OBJECT
public:
    SaleListModel(const ListQuery& query, QList<ListColumn> columns, QObject* parent);
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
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
