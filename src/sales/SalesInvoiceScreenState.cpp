/*
 * Runs one sale at the till from choosing the customer to the snapshot that is saved and printed.
 * Edits come in as text, change the customer, entry row, cart or payment held here, and are
 * announced through changed(), with focus and notice signals where the cashier has to act. Cart
 * and grand discount changes go through paidFollowsTheTotal, which refills an untyped Paid and
 * then reworks the change, so the stored change keeps step with the net total. A save needs
 * _validatePayment first and snapshot after it, since snapshot itself checks nothing; resetInvoice
 * then clears the state for the next sale.
 */
#include "sales/SalesInvoiceScreenState.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "products/InvoiceBooking.h"
#include "products/ProductsController.h"
#include "core/TillNumbers.h"

#include <QDateTime>

#include <algorithm>

SalesInvoiceScreenState::SalesInvoiceScreenState(QObject* parent)
    : QObject(parent)
    , m_products(Registry::find<ProductsController>())
    , m_customers(Registry::find<CustomerController>())
{
}

void SalesInvoiceScreenState::warn(TillNotice::Tone tone, const QString& text, int durationMs)
{
    emit notice({tone, text, durationMs});
}

// ---- customer section ------------------------------------------------------

void SalesInvoiceScreenState::setCredit(bool credit)
{
    m_customer.setCredit(credit);
    if (credit) {
        emit changed();
        emit focusRequested(TillField::CustomerSearch);
        return;
    }
    // Going to cash drops the payment entry and the chosen customer. An empty Paid is filled with
    // the net total but not marked as typed, so it still follows later cart changes. The closing
    // handleCustomerSelection sends the changed() for all of this.
    m_paymentData.reset();
    if (m_paidText.isEmpty()) {
        m_paidText = netAmount().plain();
        recomputeChange();
    }
    handleCustomerSelection(std::nullopt);
}

void SalesInvoiceScreenState::handleCustomerSelection(const std::optional<CustomerModel>& customer)
{
    m_customer.choose(customer);
    emit changed();
    emit focusRequested(TillField::Product);
}

void SalesInvoiceScreenState::editCustomerText(const QString& text)
{
    m_customer.edit(text);
    m_customerSuggestions.searchCustomers(*m_customers, text);
    emit changed();
}

void SalesInvoiceScreenState::clearCustomerSearch()
{
    m_customer.setText({});
    m_customerSuggestions.clear();
    emit changed();
}

void SalesInvoiceScreenState::moveCustomerHighlight(int step)
{
    if (m_customerSuggestions.isEmpty())
        return;
    step > 0 ? m_customerSuggestions.moveDown() : m_customerSuggestions.moveUp();
    emit changed();
}

bool SalesInvoiceScreenState::acceptCustomerSuggestion()
{
    if (m_customerSuggestions.isEmpty() || m_customerSuggestions.highlighted() < 0)
        return false;
    takeCustomerSuggestion(m_customerSuggestions.highlighted());
    return true;
}

void SalesInvoiceScreenState::chooseCustomerSuggestion(int row)
{
    // Unlike the highlighted row, a tapped row comes from outside, so it is checked against the
    // present list before it is used.
    if (row >= 0 && row < m_customerSuggestions.count())
        takeCustomerSuggestion(row);
}

void SalesInvoiceScreenState::takeCustomerSuggestion(int row)
{
    if (m_customerSuggestions.isAddNew()) {
        // The typed name is read before the suggestions are cleared and goes out with the signal.
        // The field stays empty while the dialog is open; customerAdded fills it.
        const QString name = m_customerSuggestions.typed();
        m_customerSuggestions.clear();
        m_customer.setText({});
        emit changed();
        emit addCustomerRequested(name);
        return;
    }
    // A suggestion is used just for its id. The customer is looked up again, so the sale gets the
    // balance and name the list holds now.
    const std::optional<CustomerModel> listed = TillSuggestions::customer(*m_customers, m_customerSuggestions.at(row)->id);
    if (!listed) {
        // Gone since the suggestions were made: offer what is stored now.
        m_customerSuggestions.searchCustomers(*m_customers, m_customer.text());
        emit changed();
        return;
    }
    const CustomerModel customer = *listed;
    m_customerSuggestions.clear();
    handleCustomerSelection(customer);
}

void SalesInvoiceScreenState::customerAdded(const CustomerModel& customer)
{
    // The stored customer is taken by its id (two customers may share a name
    // and a phone), as it is stored now.
    const std::optional<CustomerModel> listed = TillSuggestions::customer(*m_customers, customer.id);
    handleCustomerSelection(listed ? *listed : customer);
    warn(TillNotice::Tone::Success, QStringLiteral("Customer Updated Successfully"));
    m_customers->syncCustomers();
}

void SalesInvoiceScreenState::customerDialogClosed()
{
    if (m_customer.text().isEmpty())
        emit changed();
}

// ---- cart and totals -------------------------------------------------------

bool SalesInvoiceScreenState::addItem()
{
    if (!m_selectedProduct) {
        warn(TillNotice::Tone::Error, QStringLiteral("Please select a product first"));
        return false;
    }
    // The line is made and tested before the cart is touched, so a refusal leaves both the cart
    // and the entry row as they were and the cashier can correct the field.
    const TillLine::Made line = TillLine::make(entry());
    if (const TillLine::Refusal refused = TillLine::refusal(line); !refused.why.isEmpty()) {
        warn(TillNotice::Tone::Error, refused.why);
        emit refusedAt(refused.field);
        return false;
    }
    // Each line within the largest amount, and the invoice too: the net total
    // and the Paid filled in from it never go beyond it either.
    if (const QString why = InvoiceBooking::joiningRefusal(m_cart.lines(), line.line); !why.isEmpty()) {
        warn(TillNotice::Tone::Error, why);
        emit refusedAt(TillField::Quantity);
        return false;
    }
    m_cart.add(line.line);
    paidFollowsTheTotal();
    resetProductFields();
    emit changed();
    emit focusRequested(TillField::Product);
    return true;
}

void SalesInvoiceScreenState::removeItem(int index)
{
    if (!m_cart.remove(index))
        return;
    // The grand discount was set against a larger cart, so it is capped before paidFollowsTheTotal
    // reads the net total.
    m_cart.capGrandDiscount();
    paidFollowsTheTotal();
    emit changed();
}

void SalesInvoiceScreenState::resetProductFields()
{
    emptyEntryRow();
    emit changed();
}

// Sends no signal itself, so resetInvoice can clear the row together with the rest and announce it
// once; resetProductFields is the same with a redraw.
void SalesInvoiceScreenState::emptyEntryRow()
{
    m_codeText.clear();
    m_productText.clear();
    m_unitText.clear();
    m_marginText.clear();
    m_priceText = QStringLiteral("1");
    m_quantityText = QStringLiteral("1");
    m_discountText = QStringLiteral("0");
    m_selectedProduct.reset();
    m_isWeightBased = false;
    m_weightUnit = WeightUnit::none;
    m_isAmountMode = false;
    m_isLoss = false;
    m_productSuggestions.clear();
}

// All state is cleared before the first signal goes out, so a slot that reads the till while
// handling invoiceReset already sees the new sale.
void SalesInvoiceScreenState::resetInvoice()
{
    m_customer.reset();
    m_cart.reset();
    m_paymentData.reset();
    m_paidText.clear();
    m_paidTyped = false;
    m_change = Money();
    // A line that Add refused is still in the row: a new sale starts without it.
    emptyEntryRow();
    m_customerSuggestions.clear();
    emit invoiceReset();
    emit changed();
    emit focusRequested(TillField::CustomerSearch);
}

QString SalesInvoiceScreenState::invoiceNumber()
{
    // Cuts the first six of the clock's thirteen digits: 1700000012345 gives "0012345". It is kept
    // as text, so leading zeros stay.
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(6);
}

void SalesInvoiceScreenState::paidFollowsTheTotal()
{
    // Filled in by the till: the net total, nothing for an empty cart.
    if (!m_paidTyped)
        m_paidText = m_cart.lines().isEmpty() ? QString() : netAmount().wireOneDecimal();
    recomputeChange();
}

void SalesInvoiceScreenState::recomputeChange()
{
    // An unreadable or empty Paid counts as 0, and a short payment gives a negative change: with a
    // net total of 430.00, "500" gives 70.00 and "400" gives -30.00.
    m_change = Money::fromDouble(TillNumbers::read(m_paidText, 0.0)) - netAmount();
}

// ---- discounts -------------------------------------------------------------

void SalesInvoiceScreenState::toggleDiscountMode()
{
    setDiscountMode(m_cart.discountMode() == DiscountMode::percent ? DiscountMode::amount : DiscountMode::percent);
}

void SalesInvoiceScreenState::setDiscountMode(DiscountMode mode)
{
    m_cart.setDiscountMode(mode);
    emit changed();
    // The same discount text means another sum in the other mode: for a product discount,
    // TillLine::make takes "10" on 250.00 as 25.00 in percent and 10.00 as an amount. The margin
    // preview is therefore worked again.
    if (!m_discountText.isEmpty())
        calculateTotal();
}

void SalesInvoiceScreenState::setDiscountScope(DiscountScope scope)
{
    m_cart.setDiscountScope(scope);
    emit changed();
    if (scope == DiscountScope::grand)
        emit focusRequested(TillField::Discount);
}

void SalesInvoiceScreenState::editGrandDiscount(const QString& text)
{
    m_cart.setGrandDiscountText(TillNumbers::moneyInput(text));
    // This refers to the filtered text inside the cart, not to what was passed in. An empty field
    // still goes through the update, so that clearing it reaches the totals; text that does not
    // read as a number is shown without being applied.
    const QString& typed = m_cart.grandDiscountText();
    if (typed.isEmpty() || TillNumbers::read(typed))
        _updateGrandDiscount(typed);
    else
        emit changed();
}

void SalesInvoiceScreenState::grandDiscountEntered()
{
    if (!m_cart.grandDiscountText().isEmpty()) {
        const double v = TillNumbers::read(m_cart.grandDiscountText(), 0.0);
        // Enter settles an amount to a whole number, halves going away from zero, while a
        // percentage keeps its decimals: "12.5" becomes 13 as an amount and stays 12.5 as a
        // percentage. The settled text is then applied, so field and totals agree.
        m_cart.setGrandDiscountText(m_cart.discountMode() == DiscountMode::percent
                                        ? Money::fromDouble(v).plain()
                                        : Money::fromDouble(std::round(v)).wire());
        _updateGrandDiscount(m_cart.grandDiscountText());
    }
    emit focusRequested(TillField::Paid);
}

void SalesInvoiceScreenState::_updateGrandDiscount(const QString& text)
{
    m_cart.takeGrandDiscount(QString(text)); // a copy: the text may be the cart's own
    paidFollowsTheTotal();
    emit changed();
}

// ---- payment ---------------------------------------------------------------

void SalesInvoiceScreenState::editPaid(const QString& text)
{
    m_paidText = text;
    // Emptied, the field is the till's to fill again.
    m_paidTyped = !text.isEmpty();
    // Only the change is reworked. An emptied Paid stays empty, leaving room to type, until the
    // cart or grand discount changes or the till is switched to cash.
    recomputeChange();
    emit changed();
}

void SalesInvoiceScreenState::setPaymentData(const PaymentData& data)
{
    m_paymentData = data;
    emit changed();
}

QString SalesInvoiceScreenState::paidError() const
{
    if (m_customer.paymentType().toLower() != QLatin1String("cash"))
        return {};
    const std::optional<double> paid = TillNumbers::read(m_paidText);
    // Text that is present but unreadable gets no message here; _validatePayment is where it is
    // put to TillNumbers::refusal.
    return m_paidText.isEmpty() || (paid && *paid == 0) ? QStringLiteral("Required for cash payment") : QString();
}

bool SalesInvoiceScreenState::_validatePayment()
{
    // Comes before the payment type test because a Paid that is refused as a number stops a credit
    // sale too. The non-zero rule further down is for cash alone.
    if (const QString why = TillNumbers::refusal({{m_paidText, QStringLiteral("Paid")}}); !why.isEmpty()) {
        warn(TillNotice::Tone::Error, why);
        emit focusRequested(TillField::Paid);
        return false;
    }
    if (m_customer.paymentType().toLower() != QLatin1String("cash"))
        return true;
    const std::optional<double> paid = TillNumbers::read(m_paidText);
    if (paid && *paid != 0)
        return true;
    warn(TillNotice::Tone::Error, QStringLiteral("Please enter paid amount for cash payment"));
    emit focusRequested(TillField::Paid);
    return false;
}

TillSale SalesInvoiceScreenState::snapshot() const
{
    TillSale t;
    SaleSnapshot& s = t.sale;
    // Each call starts a new SaleSnapshot and takes a new number from the clock, so take one
    // snapshot per sale and use it for both saving and printing.
    s = SaleSnapshot::make();
    s.paymentType = m_customer.paymentType();
    s.invoiceNo = invoiceNumber();
    s.items = m_cart.lines();
    const std::optional<ChosenParty>& customer = m_customer.chosen();
    if (customer) {
        s.customerName = customer->name;
        s.customerId = customer->id;
    }
    s.netAmount = netAmount();
    s.paidAmount = Money::fromDouble(TillNumbers::read(m_paidText, 0.0));
    if (m_paymentData)
        s.takePayment(*m_paymentData);
    // This is the balance held since the customer was chosen, not a fresh look-up; the walk-in
    // customer has none and gets a zero Money.
    t.previousBalance = customer ? customer->balance : Money();
    t.changeAmount = m_change;
    return t;
}
