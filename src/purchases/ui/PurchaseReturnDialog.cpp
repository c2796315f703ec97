/*
 * Lets the user enter how much of each purchase line goes back and what charges apply, then books
 * the return. m_booking holds the accepted values; the entries and labels only mirror it. Text
 * goes through entered() into the booking when an entry is left, on Enter, or in submit(), and the
 * entry is then rewritten from the booking. submit() reads all quantities, then the charges, asks
 * the booking for a refusal and only then books.
 */
#include "purchases/ui/PurchaseReturnDialog.h"

#include "core/NumberInput.h"
#include "core/ShopCurrency.h"
#include "core/WithReason.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An entry's number (a blank entry is 0), or why it is none.
Result<double> entered(const QString& text)
{
    // Two layers come back: a failed reading keeps its message, while a good reading may still
    // hold no number, as for a blank entry, and then counts as 0.
    const auto read = NumberInput::read(text);
    if (!read)
        return Failure{read.error()};
    return read.value().value_or(0.0);
}

// Cells start at the reading start whatever their text's own direction.
QLabel* cell(const QString& text, bool heading = false)
{
    auto* l = new QLabel(text);
    l->setAlignment(UiKit::readingStart() | Qt::AlignVCenter);
    if (heading)
        l->setStyleSheet(QStringLiteral("font-weight: 600; color: #424242;"));
    return l;
}

QLabel* summaryLabel(const QString& text, const QString& style = {})
{
    auto* l = new QLabel(text);
    l->setStyleSheet(style);
    return l;
}

} // namespace

PurchaseReturnDialog::PurchaseReturnDialog(const PurchaseModel& purchase, const QList<PurchaseDetailsModel>& lines,
                                           QWidget* parent)
    : QDialog(parent)
    , m_booking(purchase, lines)
    , m_currency(shopCurrency())
{
    setObjectName(QStringLiteral("purchaseReturnDialog"));
    setModal(true);
    setWindowTitle(QStringLiteral("Create Purchase Return"));
    setMaximumWidth(1000);
    resize(900, 560);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 20, 24, 20);
    v->setSpacing(12);
    v->addWidget(UiKit::dialogTitleRow(QStringLiteral("Create Purchase Return"), this));
    auto* origin = new QLabel(QStringLiteral("Original Purchase #") + QString::number(m_booking.invoiceNo())
                              + QStringLiteral(" from ") + purchase.SName.value_or(QString()));
    origin->setObjectName(QStringLiteral("originLine"));
    origin->setStyleSheet(QStringLiteral("color: #616161;"));
    origin->setAlignment(UiKit::readingStart() | Qt::AlignVCenter);
    v->addWidget(origin);
    v->addWidget(buildLines(), 1);
    v->addWidget(buildSummary());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = UiKit::textButton(QStringLiteral("CANCEL"), Theme::muted);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setFocusPolicy(Qt::TabFocus); // a click reads no entry on the way out
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* create = UiKit::accentButton(QStringLiteral("CREATE RETURN"));
    create->setObjectName(QStringLiteral("createReturnButton"));
    // A click leaves the entry being typed as it is: the return reads it and,
    // when it is refused, books nothing.
    create->setFocusPolicy(Qt::TabFocus);
    connect(create, &QPushButton::clicked, this, &PurchaseReturnDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    v->addLayout(buttons);
    // Enter walks the entries to CREATE RETURN; it never presses Cancel.
    QList<QWidget*> entries(m_quantities.cbegin(), m_quantities.cend());
    // The charges come last, after the lines from top to bottom, and this is the order Enter
    // walks. The list can be made only after buildLines() and buildSummary() have created the
    // entries.
    entries << m_charges;
    FormKeys::walk(this, entries, create);
    // After the walk's: an event filter installed later sees Enter first.
    for (QWidget* entry : entries)
        entry->installEventFilter(this);
    // The two sum labels are created empty, so they need this first fill.
    showTotals();
}

QWidget* PurchaseReturnDialog::buildLines()
{
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(8);
    const QStringList headings{QStringLiteral("Product"), QStringLiteral("Original Qty"), QStringLiteral("Return Qty"),
                               QStringLiteral("Price (") + m_currency + QLatin1Char(')'),
                               QStringLiteral("Total (") + m_currency + QLatin1Char(')')};
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(cell(headings[c], true), 0, c);
    const auto& items = m_booking.items();
    // Index i ties together the booking's item, m_quantities and m_lineTotals, and takeQuantity()
    // relies on it. Each line must add exactly one entry to both lists, in this order. Grid rows
    // are one further down because row 0 holds the headings.
    for (int i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        grid->addWidget(cell(item.line.ProductName.value_or(QString())), i + 1, 0);
        // Shows the most that can go back on this line; a limit that is no valid quantity shows as
        // "-".
        const auto bought = Quantity::fromDouble(item.limit());
        grid->addWidget(cell(bought ? bought->trimmed() : QStringLiteral("-")), i + 1, 1);
        auto* entry = new QLineEdit(QStringLiteral("0"));
        entry->setObjectName(QStringLiteral("returnQty%1").arg(i));
        entry->setFixedWidth(100);
        // The validator sets no range, so it only keeps out text that cannot become a number.
        // Whether a quantity is allowed is decided by setReturnQuantity() when the entry is read.
        entry->setValidator(new QDoubleValidator(entry));
        FieldFocus::selectsNumbers({entry});
        m_quantities << entry;
        grid->addWidget(entry, i + 1, 2);
        grid->addWidget(cell(money(Money::fromDouble(item.line.UnitPrice.value_or(0.0)))), i + 1, 3);
        auto* total = cell(money(item.total()));
        total->setObjectName(QStringLiteral("lineTotal%1").arg(i));
        m_lineTotals << total;
        grid->addWidget(total, i + 1, 4);
    }
    // The empty row after the last line takes the spare height, so a few lines stay together at
    // the top. The product column takes the spare width.
    grid->setRowStretch(int(items.size()) + 1, 1);
    grid->setColumnStretch(0, 1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(holder);
    return scroll;
}

QWidget* PurchaseReturnDialog::buildSummary()
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("returnSummary"));
    // The selector names the frame itself. Without it the border and background would pass on to
    // the labels and the entry inside.
    box->setStyleSheet(QStringLiteral("#returnSummary { background: #FAFAFA; border: 1px solid #E0E0E0; border-radius: 8px; }"));
    auto* g = new QGridLayout(box);
    g->setContentsMargins(16, 12, 16, 12);
    g->addWidget(summaryLabel(QStringLiteral("Subtotal:")), 0, 0);
    m_subtotal = summaryLabel({});
    m_subtotal->setObjectName(QStringLiteral("subtotal"));
    g->addWidget(m_subtotal, 0, 1, Qt::AlignRight);
    g->addWidget(summaryLabel(QStringLiteral("Return Charges:")), 1, 0);
    auto* chargesRow = new QHBoxLayout;
    chargesRow->addStretch(1);
    chargesRow->addWidget(new QLabel(m_currency));
    m_charges = new QLineEdit(Money().plain());
    m_charges->setObjectName(QStringLiteral("returnCharges"));
    m_charges->setFixedWidth(150);
    m_charges->setValidator(new QDoubleValidator(m_charges));
    FieldFocus::selectsNumbers({m_charges});
    chargesRow->addWidget(m_charges);
    g->addLayout(chargesRow, 1, 1);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    g->addWidget(line, 2, 0, 1, 2);
    g->addWidget(summaryLabel(QStringLiteral("Total Return Amount:"), QStringLiteral("font-weight: 700;")), 3, 0);
    m_net = summaryLabel({}, QStringLiteral("font-weight: 700; color: #D32F2F;"));
    m_net->setObjectName(QStringLiteral("netAmount"));
    g->addWidget(m_net, 3, 1, Qt::AlignRight);
    return box;
}

QString PurchaseReturnDialog::money(Money amount) const
{
    return amount.signedWithCurrencyTight(m_currency);
}

bool PurchaseReturnDialog::eventFilter(QObject* watched, QEvent* event)
{
    // An entry is read once it is done: Enter (which then walks on) or left;
    // not when only the window or a menu takes the focus for a while.
    const auto* focus = event->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(event) : nullptr;
    // The casts hold only because the event type is tested first; for any other event both
    // pointers are null and the event is just passed on.
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool enter = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (enter || (focus && focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason)) {
        // Enter also moves the focus on, so an entry can be read twice in a row. The second
        // reading then meets the text the first one has rewritten.
        if (watched == m_charges)
            takeCharges();
        else if (const int line = int(m_quantities.indexOf(qobject_cast<QLineEdit*>(watched))); line >= 0)
            takeQuantity(line);
    }
    // The event is not swallowed: the entry still handles losing the focus, and the walk's filter
    // still gets Enter.
    return QDialog::eventFilter(watched, event);
}

bool PurchaseReturnDialog::takeQuantity(int line)
{
    const Result<double> typed = entered(m_quantities[line]->text());
    // Text that is no number never reaches the booking. Both kinds of refusal end up in one
    // string, and an empty string means the quantity was accepted.
    const QString refused = typed ? m_booking.setReturnQuantity(line, typed.value()) : typed.error();
    const PurchaseReturnBooking::Item& item = m_booking.items()[line];
    // The entry shows what will be returned: a refused one the last accepted quantity.
    m_quantities[line]->setText(item.quantity.trimmed());
    if (!refused.isEmpty())
        NotificationWidget::show(this, Theme::warning, NotificationWidget::Icon::Warning, refused);
    // Done after a refusal as well, so the line total and the sums match the quantity just put
    // back.
    m_lineTotals[line]->setText(money(item.total()));
    showTotals();
    return refused.isEmpty();
}

bool PurchaseReturnDialog::takeCharges()
{
    // Works as takeQuantity() does: the booking decides, the entry is rewritten from it, and the
    // result tells submit() whether to go on.
    const Result<double> typed = entered(m_charges->text());
    const QString refused = typed ? m_booking.setReturnCharges(typed.value()) : typed.error();
    // The entry shows what the supplier will keep.
    m_charges->setText(m_booking.charges().plain());
    if (!refused.isEmpty())
        NotificationWidget::show(this, Theme::warning, NotificationWidget::Icon::Warning, refused);
    showTotals();
    return refused.isEmpty();
}

void PurchaseReturnDialog::showTotals()
{
    // Both sums come from the booking and not from the texts on screen, so they leave out what is
    // typed but not yet read.
    m_subtotal->setText(money(m_booking.subtotal()));
    m_net->setText(money(m_booking.netAmount()));
}

void PurchaseReturnDialog::submit()
{
    if (m_submitting)
        return;
    // What is typed is read first; a refused entry books nothing.
    bool taken = true;
    for (int line = 0; line < m_quantities.size(); ++line)
        taken = takeQuantity(line) && taken;
    // The charges are read only once all quantities are accepted. A refused entry has been set
    // back to its last accepted value by now, so pressing the button again goes on with that
    // value.
    if (!taken || !takeCharges())
        return;
    // Asks about the return as a whole, after each entry has passed by itself; the dialog stays
    // open with its entries.
    if (const QString refused = m_booking.refusal(); !refused.isEmpty()) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, refused);
        return;
    }
    // Set before book(), so a second submit arriving meanwhile returns at once. Only a failure
    // clears it, to allow another try; after a success it stays set while the dialog closes.
    m_submitting = true;
    const Result<qint64> booked = m_booking.book();
    if (!booked) {
        m_submitting = false;
        ToastHelper::showErrorToast(withReason(QStringLiteral("Failed to create return"), booked.error()), this);
        return;
    }
    // The message goes over the parent, since the dialog itself is closed by accept() and could
    // not show it.
    QWidget* over = parentWidget();
    accept();
    ToastHelper::showSuccessToast(QStringLiteral("Purchase return created successfully"), over);
}
