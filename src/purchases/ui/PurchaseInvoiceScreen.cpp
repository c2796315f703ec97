/*
 * Lays out the purchase till and keeps its widgets in step with one PurchaseInvoiceScreenState.
 * What the user does goes to the state; its changed signal runs sync(), which writes the state's
 * values into the supplier section, the entry row, the cart and the totals. The state also asks
 * for focus or refuses an action by naming a PurchaseField, which focusTarget() turns into a
 * widget. The cart table and the payment entry are made when first needed, the latter again on
 * each change to credit.
 */
#include "purchases/ui/PurchaseInvoiceScreen.h"

#include "banking/ui/PaymentWidget.h"
#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "parties/ui/TillPartySection.h"
#include "purchases/ui/PurchaseEntryRow.h"
#include "purchases/ui/PurchaseinvWidget.h"
#include "widgets/EmptyState.h"
#include "widgets/FieldFocus.h"
#include "widgets/ScreenTable.h"
#include "widgets/SuggestionList.h"
#include "widgets/Theme.h"
#include "widgets/TillFields.h"
#include "widgets/Toast.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The card becomes the parent of the content, so a widget first made as the screen's child, like
// the entry row, is moved and from then on deleted with its card.
QWidget* inCard(QWidget* content, QWidget* parent)
{
    QWidget* card = TillFields::card(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    content->setParent(card);
    column->addWidget(content);
    return card;
}

// Adds a row to the column with the caption at the left and the amount at the right. The returned
// label is still empty; sync() fills it.
QLabel* amountLine(const QString& caption, const QString& name, QVBoxLayout* column, QWidget* parent)
{
    auto* row = new QHBoxLayout();
    auto* label = new QLabel(caption, parent);
    auto* amount = new QLabel(parent);
    amount->setObjectName(name);
    amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->addWidget(label);
    row->addStretch(1);
    row->addWidget(amount);
    column->addLayout(row);
    return amount;
}

} // namespace

void PurchaseInvoiceScreen::registerScreen()
{
    // Registers a factory, so no screen is built until the table calls it.
    ScreenTable::registerScreen(ScreenTable::PurchaseInvoice, QStringLiteral("purchase_invoice"),
                                [] { return new PurchaseInvoiceScreen(); });
}

// The state comes first because the entry row and the save button take it in their constructors.
// The order of the members in the class decides this, not the order written here.
PurchaseInvoiceScreen::PurchaseInvoiceScreen(QWidget* parent)
    : QWidget(parent)
    , m_state(new PurchaseInvoiceScreenState(this))
    , m_entry(new PurchaseEntryRow(m_state, this))
    , m_save(new PurchaseinvWidget(m_state, this))
{
    setObjectName(QStringLiteral("purchaseInvoiceScreen"));
    // Without this a QWidget subclass does not paint the background its style sheet sets.
    setAttribute(Qt::WA_StyledBackground);
    TillFields::styleInWindow(this, QStringLiteral("QWidget#purchaseInvoiceScreen { background: #F5F7FA; } ") + TillFields::sheet());
    auto* title = new QLabel(QStringLiteral("Purchase Invoice"), this);
    title->setObjectName(QStringLiteral("tillTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    column->addWidget(title);
    column->addWidget(inCard(supplierCard(), this));
    column->addWidget(inCard(m_entry, this));
    // The cart has the only stretch, so it takes the spare height.
    column->addWidget(inCard(cartCard(), this), 1);
    column->addWidget(inCard(totalsCard(), this));

    // Connected after the cards are built: sync() uses the supplier section, the paid field and
    // the payment slot without a null test.
    connect(m_state, &PurchaseInvoiceScreenState::changed, this, &PurchaseInvoiceScreen::sync);
    // Entry fields unknown to the row give no widget, and the request is then dropped.
    connect(m_state, &PurchaseInvoiceScreenState::focusRequested, this, [this](PurchaseField f) {
        if (QWidget* w = focusTarget(f))
            w->setFocus(Qt::OtherFocusReason);
    });
    connect(m_state, &PurchaseInvoiceScreenState::refused, this, [this](const QString& why, PurchaseField f) {
        NotificationWidget::show(this, Theme::failure, NotificationWidget::Icon::Error, why);
        FieldFocus::focusWhole(focusTarget(f));
    });
    // Shows the state's starting values, and makes the payment entry if it starts in credit.
    sync();
}

// Wires the supplier section to the state by callbacks that read it at each call. They capture the
// state pointer itself, which is a child of this screen as the section is.
QWidget* PurchaseInvoiceScreen::supplierCard()
{
    PurchaseInvoiceScreenState* state = m_state;
    TillPartySection::Config config;
    config.label = QStringLiteral("Supplier");
    config.fieldName = QStringLiteral("supplierField");
    config.view = [state] {
        return TillPartyView{state->isCredit(), state->supplierText(), state->balanceText(),
                             state->supplierOptions().highlighted};
    };
    config.count = [state] { return state->supplierOptions().count(); };
    config.row = [state](int row) {
        // A row number without an option gives an empty row instead of reading through null.
        const SupplierOption* s = state->supplierOptions().at(row);
        return s ? TillPartySection::row(s->name, s->phone, s->balance) : SuggestionRow{};
    };
    config.enter = [state](QLineEdit*) { return state->acceptSupplierOption(); };
    // Returns false when there are no options, so the section can tell that the step moved
    // nothing.
    config.move = [state](int step) {
        if (state->supplierOptions().isEmpty())
            return false;
        state->moveSupplierHighlight(step);
        return true;
    };
    // config is moved from here and must not be read afterwards.
    m_supplier = new TillPartySection(std::move(config), this);
    connect(m_supplier, &TillPartySection::creditChosen, m_state, &PurchaseInvoiceScreenState::setCredit);
    connect(m_supplier, &TillPartySection::textEdited, m_state, &PurchaseInvoiceScreenState::editSupplierText);
    connect(m_supplier, &TillPartySection::chosen, m_state, &PurchaseInvoiceScreenState::chooseSupplierOption);
    return m_supplier;
}

// Page 0 is the empty state. Page 1 does not exist until makeCartTable() adds it, and syncCart()
// relies on these two numbers.
QWidget* PurchaseInvoiceScreen::cartCard()
{
    m_cartPages = new QStackedWidget(this);
    m_cartPages->setObjectName(QStringLiteral("cartPages"));
    auto* empty = new EmptyState(Icons::Kind::Receipt, QStringLiteral("No items added yet"), QString(), m_cartPages);
    empty->setObjectName(QStringLiteral("emptyCart"));
    m_cartPages->addWidget(empty);
    m_cartPages->setMinimumHeight(120);
    return m_cartPages;
}

// The table is made with the first line: a till opened and left is never held for it.
void PurchaseInvoiceScreen::makeCartTable()
{
    // Six columns of text and a seventh, without a heading, for the remove buttons.
    m_cart = new QTableWidget(0, 7, m_cartPages);
    m_cart->setObjectName(QStringLiteral("cartTable"));
    m_cart->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Price"),
                                       QStringLiteral("Sale Price"), QStringLiteral("Margin"), QStringLiteral("Total"),
                                       QString()});
    m_cart->verticalHeader()->hide();
    m_cart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cart->setSelectionMode(QAbstractItemView::NoSelection);
    // The table takes no focus, so a click on a line leaves the cursor in the entry field being
    // typed in.
    m_cart->setFocusPolicy(Qt::NoFocus);
    m_cart->setTextElideMode(Qt::ElideRight);
    m_cart->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_cart->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Must follow the call without a column number, which sets the mode of every section and would
    // make this one stretch again.
    m_cart->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Fixed);
    m_cart->horizontalHeader()->resizeSection(6, 48);
    m_cartPages->addWidget(m_cart);
}

QWidget* PurchaseInvoiceScreen::totalsCard()
{
    auto* card = new QWidget(this);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    auto* row = new QHBoxLayout();
    auto* sums = new QVBoxLayout();
    m_subtotal = amountLine(QStringLiteral("Subtotal:"), QStringLiteral("subtotal"), sums, card);
    m_net = amountLine(QStringLiteral("Net Total:"), QStringLiteral("netTotal"), sums, card);
    row->addLayout(sums, 1);
    const TillFields::Labelled paid = TillFields::make(QStringLiteral("Paid"), QStringLiteral("paidField"), card);
    m_paid = paid.edit;
    m_paid->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    FieldFocus::selectsNumbers({m_paid});
    // A child of the line edit, drawn over its left end; sync() places it and moves the typed text
    // aside.
    m_paidPrefix = new QLabel(m_paid);
    m_paidPrefix->setStyleSheet(QStringLiteral("color: #616161; background: transparent;"));
    m_change = new QLabel(paid.box);
    m_change->setObjectName(QStringLiteral("changeLabel"));
    paid.box->layout()->addWidget(m_change);
    row->addWidget(paid.box, 1);
    column->addLayout(row);
    // An empty place between the sums and the buttons, which syncPayment() fills for a credit
    // purchase.
    m_paymentSlot = new QVBoxLayout();
    column->addLayout(m_paymentSlot);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* reset = new QPushButton(QStringLiteral("Reset"), card);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setMinimumHeight(44);
    buttons->addWidget(reset);
    // The button was made in the constructor's initialisers, before this card existed, so it
    // changes parent here.
    m_save->setParent(card);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_paid, &QLineEdit::textEdited, m_state, &PurchaseInvoiceScreenState::editPaid);
    connect(reset, &QPushButton::clicked, m_state, &PurchaseInvoiceScreenState::resetInvoice);
    return card;
}

// Supplier and Paid are found here and the rest in the entry row, which may return nullptr.
QWidget* PurchaseInvoiceScreen::focusTarget(PurchaseField field) const
{
    switch (field) {
    case PurchaseField::Supplier:
        return m_supplier->field();
    case PurchaseField::Paid:
        return m_paid;
    default:
        return m_entry->field(field);
    }
}

void PurchaseInvoiceScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The screen's width is passed, not the row's. With margins of 12 at each side, a screen of
    // 800 leaves the row at most 776, and it is still arranged wide.
    m_entry->arrange(event->size().width());
}

void PurchaseInvoiceScreen::sync()
{
    const PurchaseInvoiceScreenState& s = *m_state;
    m_supplier->sync();
    m_entry->sync();
    syncCart();
    const QString currency = shopCurrency();
    m_subtotal->setText(s.totalAmount().withCurrency(currency));
    m_net->setText(s.netAmount().withCurrency(currency));
    TillFields::show(m_paid, s.paidText());
    // A cash purchase is paid with what its lines take out of the cash: nothing to type.
    m_paid->setEnabled(s.isCredit());
    m_paidPrefix->setText(currency + QLatin1Char(' '));
    // The order matters: the label takes the size of its new text, then its height centres it (a
    // field of 40 and a label of 16 give y = 12), then its width becomes the text margin.
    m_paidPrefix->adjustSize();
    m_paidPrefix->move(8, (m_paid->height() - m_paidPrefix->height()) / 2);
    m_paid->setTextMargins(m_paidPrefix->width(), 0, 0, 0);
    TillFields::showChange(m_change, s.change(), currency);
    syncPayment();
}

void PurchaseInvoiceScreen::syncCart()
{
    // Other changes, such as typing a price, leave the lines equal and skip the rebuild. Both
    // lists start empty, so the table is not made before the first line.
    if (m_shownCart == m_state->cart())
        return;
    m_shownCart = m_state->cart();
    // Must come before the page is switched, since page 1 is the table.
    if (!m_cart)
        makeCartTable();
    m_cartPages->setCurrentIndex(m_shownCart.isEmpty() ? 0 : 1);
    m_cart->setRowCount(int(m_shownCart.size()));
    for (int r = 0; r < m_shownCart.size(); ++r) {
        const InvoiceItem& l = m_shownCart[r];
        // The cells follow the order of the headings; column 6 is left for the button.
        const QStringList cells{l.description, l.quantity.shortest(), Money::fromDouble(l.unitPrice).plain(),
                                l.salePrice.plain(), Money::fromDouble(l.marginPercent()).plain() + QLatin1Char('%'),
                                l.total.plain()};
        for (int c = 0; c < cells.size(); ++c)
            m_cart->setItem(r, c, new QTableWidgetItem(cells[c]));
        auto* remove = new QToolButton(m_cart);
        remove->setObjectName(QStringLiteral("removeLine"));
        remove->setIcon(Icons::icon(Icons::Kind::Delete, Theme::failure, 20));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, m_state, [this, r] { m_state->removeItem(r); });
        m_cart->setCellWidget(r, 6, remove);
    }
}

// The payment entry lives in credit mode only; a new one reports its default again.
void PurchaseInvoiceScreen::syncPayment()
{
    // Nothing to do for credit with an entry or cash without one; what remains is one to remove or
    // one to make.
    if (m_state->isCredit() == (m_payment != nullptr))
        return;
    if (m_payment) {
        // Deleted once control is back in the event loop, while the pointer is cleared at once, so
        // a sync() in between already counts it as gone.
        m_payment->deleteLater();
        m_payment = nullptr;
        return;
    }
    // Each report of the new entry goes straight into the state, so this screen keeps no payment
    // data itself.
    m_payment = new PaymentWidget([this](const PaymentData& data) { m_state->setPaymentData(data); }, this);
    m_payment->setObjectName(QStringLiteral("paymentWidget"));
    m_paymentSlot->addWidget(m_payment);
}
