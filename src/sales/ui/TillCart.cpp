/*
 * Draws the till's cart from the screen state, as a stack of two pages: a hint for the empty cart
 * and a table of its lines. The cart changes no lines itself. sync reads the state, picks the page
 * and rebuilds the table if something shown has changed, and a delete button passes its row back
 * to the state. The state is held as a plain pointer and has to outlive the cart's use of it.
 */
#include "sales/ui/TillCart.h"

#include "core/Money.h"
#include "sales/SaleListTexts.h"
#include "sales/SalesInvoiceScreenState.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values serve as table column numbers, and the shares and header labels follow the same
// order. Columns comes last and so is the count, 7; a new column goes before it.
enum Column { Item, Amount, Unit, Price, Margin, Total, Delete, Columns };

// A table whose columns share its width by fixed weights.
class ShareTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    // Divides the viewport width by the weights of the visible columns. At 900 pixels with all
    // seven shown the weights add up to 9, so Item gets 300 and the others 100 each. With Margin
    // hidden they add up to 8: Item gets 337 and the others 112, and the 3 pixels lost to rounding
    // down stay free on the right.
    void resizeEvent(QResizeEvent* event) override
    {
        QTableWidget::resizeEvent(event);
        static const int shares[Columns] = {3, 1, 1, 1, 1, 1, 1};
        int sum = 0;
        for (int c = 0; c < Columns; ++c)
            sum += isColumnHidden(c) ? 0 : shares[c];
        const int width = viewport()->width();
        for (int c = 0; c < Columns; ++c)
            if (!isColumnHidden(c))
                setColumnWidth(c, width * shares[c] / sum);
    }
};

// With only the enabled flag set, a cell can be neither selected nor edited; lines are changed
// through the state.
QTableWidgetItem* cell(const QString& text, bool end = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment((end ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

} // namespace

TillCart::TillCart(SalesInvoiceScreenState* state, QWidget* parent) : QStackedWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("cart"));
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyCart"));
    auto* column = new QVBoxLayout(empty);
    column->addStretch(1);
    auto* icon = new QLabel(empty);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Receipt, Theme::hint, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto* text = new QLabel(QStringLiteral("No items added yet"), empty);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(Theme::hint.name()));
    column->addWidget(icon);
    column->addWidget(text);
    column->addStretch(1);
    // The hint must be added first: sync picks the pages by index, 0 for this one and 1 for the
    // table.
    addWidget(empty);

    m_table = new ShareTable(0, Columns, this);
    m_table->setObjectName(QStringLiteral("cartTable"));
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    // Fixed keeps the user from dragging the column borders, while setColumnWidth in ShareTable
    // still works.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { font-weight: 700; background: white;"
                                                              " border: none; border-bottom: 1px solid #E0E0E0; padding: 6px; }"));
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item { border-bottom: 1px solid #EEEEEE; }"));
    addWidget(m_table);
}

void TillCart::sync()
{
    const SalesInvoiceScreenState& s = *m_state;
    // The page is chosen on every call, before the early return below.
    setCurrentIndex(s.cartItems().isEmpty() ? 0 : 1);
    const QString quantity = !s.isWeightBased() ? QStringLiteral("Qty")
                             : s.isAmountMode() ? QStringLiteral("Amount")
                                              : QStringLiteral("Weight");
    // The heading and the margin switch are compared along with the lines, because each of them
    // changes the table while the lines stay equal: going from Qty to Weight needs a new header
    // even for the same cart. The first call always builds.
    if (m_shownOnce && m_shownLines == s.cartItems() && m_shownHeading == quantity && m_shownMargin == s.showMargin())
        return;
    m_shownOnce = true;
    m_shownLines = s.cartItems();
    m_shownHeading = quantity;
    m_shownMargin = s.showMargin();
    m_table->setHorizontalHeaderLabels({QStringLiteral("Item"), quantity, QStringLiteral("Unit"), QStringLiteral("Price"),
                                        QStringLiteral("Margin"), QStringLiteral("Total"), QString()});
    m_table->setColumnHidden(Margin, !s.showMargin());
    // Rows beyond the new count are dropped with their contents. In the rows that stay, setItem
    // and setCellWidget replace what was there, and the table deletes the old ones.
    m_table->setRowCount(int(s.cartItems().size()));
    for (int r = 0; r < s.cartItems().size(); ++r) {
        const InvoiceItem& line = s.cartItems()[r];
        m_table->setItem(r, Item, cell(line.description));
        // The mode comes from the line, not from the state's present mode, so a line entered as an
        // amount is still shown as money after the till has switched to weights.
        m_table->setItem(r, Amount, cell(line.isAmountMode ? Money::fromDouble(line.enteredQuantity).wire()
                                                               : SaleListTexts::quantity(line.enteredQuantity, QStringLiteral("-"))));
        m_table->setItem(r, Unit, cell(line.unit));
        m_table->setItem(r, Price, cell(Money::fromDouble(line.unitPrice).wire()));
        // The sign is written by hand and the value made positive: a margin of -20 gives "-" and
        // then 20. Zero is no loss, so it gets "+" and the success colour. The leading U+200E is a
        // left-to-right mark, which keeps the sign in front of the digits in right-to-left text.
        const bool loss = line.margin < Money();
        auto* marginCell = cell(QChar(0x200E) + (loss ? QStringLiteral("-") : QStringLiteral("+"))
                                + (loss ? -line.margin : line.margin).plain());
        marginCell->setForeground(loss ? Theme::failure : Theme::success);
        m_table->setItem(r, Margin, marginCell);
        m_table->setItem(r, Total, cell(line.total.wire()));
        // Each button keeps the row number it was made with. That number fits the cart only as
        // long as sync runs after every change of the lines and makes the buttons anew.
        auto* remove = new QToolButton(m_table);
        remove->setObjectName(QStringLiteral("deleteLine"));
        remove->setIcon(Icons::icon(Icons::Kind::Delete, Theme::danger, 20));
        remove->setAutoRaise(true);
        // Queued: the redraw replaces the button that was pressed.
        connect(remove, &QToolButton::clicked, this, [this, r] { m_state->removeItem(r); }, Qt::QueuedConnection);
        m_table->setCellWidget(r, Delete, remove);
    }
    // The widths follow the shown columns.
    QResizeEvent again(m_table->size(), m_table->size());
    QCoreApplication::sendEvent(m_table, &again);
}
