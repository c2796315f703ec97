#pragma once
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;

// The pieces every ledger page is built of (products, banks, customers,
// suppliers, employees): the table, its cell painters, the card around it and
// the round floating buttons at the page's end corner.
namespace LedgerTable {

// A text cell of at most two lines, the second cut with an ellipsis.
class TwoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Numbers read left to right in either direction, so "-4.25" keeps its sign
// in front; right to left they stand at the left (end) edge of their cells.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

struct Columns {
    QList<int> leadingWidths; // the fixed widths of the first columns
    int textColumn = -1;      // painted on two lines
    int firstNumber = 0;      // from here on: numbers sharing what is left
};
// A read-only table of rows two lines high with the accent header band.
QTableView* make(QAbstractItemModel* model, const Columns& columns, QWidget* parent = nullptr);

// The history list of a ledger page: a bold heading with the row count at its
// end, over a read-only table of the model's rows 56 high, without headers or
// selection, whose second column takes the room left.
struct History {
    QWidget* page = nullptr;
    QLabel* count = nullptr;
    QTableView* table = nullptr;
};
History history(const QString& heading, QAbstractItemModel* model, QWidget* parent);

// The white rounded card the table sits in.
QFrame* card(QWidget* content);
// A soft shadow under a band or a card.
void addShadow(QWidget* w, int blur = 12, qreal radius = 0);

// A round accent button floating over the page (its icon set by the caller).
QPushButton* floatingButton(QWidget* page, const QString& name);
// Stacks the buttons upwards from the page's end corner: bottom right, bottom
// left right to left. Call it when the page is resized or turns direction.
void placeFloating(QWidget* page, const QList<QPushButton*>& bottomUp);

} // namespace LedgerTable
