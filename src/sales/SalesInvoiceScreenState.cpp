#include "sales/SalesInvoiceScreenState.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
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
    paymentType = credit ? QStringLiteral("Credit") : QStringLiteral("Cash");
    if (credit) {
        emit changed();
        emit focusRequested(TillField::CustomerSearch);
        return;
    }
    paymentData.reset();
    if (paidText.isEmpty()) {
        paidText = TillNumbers::fixed(netAmount().toDouble(), 2);
        recomputeChange();
    }
    handleCustomerSelection(std::nullopt);
}

void SalesInvoiceScreenState::handleCustomerSelection(const std::optional<CustomerModel>& customer)
{
    m_customer = customer;
    customerText = customer ? customer->name.value_or(QStringLiteral("Unknown")) : QStringLiteral("Cash Customer");
    showCustomerFigures();
    emit changed();
    emit focusRequested(TillField::Product);
}

void SalesInvoiceScreenState::showCustomerFigures()
{
    balanceText = m_customer ? TillNumbers::fixed(m_customer->balance, 2) : QStringLiteral("0");
    customerIdText = m_customer ? QString::number(m_customer->id) : QString();
}

void SalesInvoiceScreenState::editCustomerText(const QString& text)
{
    customerText = text;
    // Typing over the chosen customer's name lets go of that customer: the
    // sale must not go to one account while the text names another.
    if (m_customer && text != m_customer->name.value_or(QStringLiteral("Unknown"))) {
        m_customer.reset();
        showCustomerFigures();
    }
    m_customerSuggestions.searchCustomers(*m_customers, text);
    emit changed();
}

void SalesInvoiceScreenState::clearCustomerSearch()
{
    customerText.clear();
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
    if (row >= 0 && row < m_customerSuggestions.count())
        takeCustomerSuggestion(row);
}

void SalesInvoiceScreenState::takeCustomerSuggestion(int row)
{
    if (m_customerSuggestions.isAddNew()) {
        const QString name = m_customerSuggestions.typed();
        m_customerSuggestions.clear();
        customerText.clear();
        emit changed();
        emit addCustomerRequested(name);
        return;
    }
    const std::optional<CustomerModel> listed = TillSuggestions::customer(*m_customers, m_customerSuggestions.at(row)->id);
    if (!listed) {
        // Gone since the suggestions were made: offer what the list holds now.
        m_customerSuggestions.searchCustomers(*m_customers, customerText);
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
    // and a phone), as the list now holds it.
    const std::optional<CustomerModel> listed = TillSuggestions::customer(*m_customers, customer.id);
    handleCustomerSelection(listed ? *listed : customer);
    warn(TillNotice::Tone::Success, QStringLiteral("Customer Updated Successfully"));
    m_customers->syncCustomers();
}

void SalesInvoiceScreenState::customerDialogClosed()
{
    if (customerText.isEmpty())
        emit changed();
}

// ---- cart and totals -------------------------------------------------------

bool SalesInvoiceScreenState::addItem()
{
    if (!selectedProduct) {
        warn(TillNotice::Tone::Error, QStringLiteral("Please select a product first"));
        return false;
    }
    const TillLine::Made line = TillLine::make(entry());
    if (!line.finite) {
        warn(TillNotice::Tone::Error, line.refusal.isEmpty()
                 ? QStringLiteral("The quantity or the total of this line is not a number") : line.refusal);
        return false;
    }
    if (const QString why = SaleBooking::lineRefusal(line.map); !why.isEmpty()) {
        warn(TillNotice::Tone::Error, why);
        return false;
    }
    cartItems.append(line.map);
    paidText = netAmount().wireOneDecimal();
    m_change = Money();
    resetProductFields();
    emit changed();
    emit focusRequested(TillField::Product);
    return true;
}

void SalesInvoiceScreenState::removeItem(int index)
{
    if (index < 0 || index >= cartItems.size())
        return;
    cartItems.removeAt(index);
    capGrandDiscount();
    recomputeChange();
    emit changed();
}

void SalesInvoiceScreenState::resetProductFields()
{
    codeText.clear();
    productText.clear();
    unitText.clear();
    marginText.clear();
    priceText = QStringLiteral("1");
    quantityText = QStringLiteral("1");
    discountText = QStringLiteral("0");
    selectedProduct.reset();
    isWeightBased = false;
    weightUnit = WeightUnit::none;
    isAmountMode = false;
    isLoss = false;
    lossAmount = 0;
    m_productSuggestions.clear();
    emit changed();
}

void SalesInvoiceScreenState::resetInvoice()
{
    paymentType = QStringLiteral("Cash");
    cartItems.clear();
    customerText = QStringLiteral("Cash Customer");
    m_customer.reset();
    showCustomerFigures();
    paymentData.reset();
    paidText.clear();
    m_change = Money();
    isWeightBased = false;
    weightUnit = WeightUnit::none;
    isAmountMode = false;
    discountMode = DiscountMode::amount;
    discountScope = DiscountScope::product;
    grandDiscountText = QStringLiteral("0");
    m_grandDiscount = Money();
    isLoss = false;
    lossAmount = 0;
    m_customerSuggestions.clear();
    emit changed();
    emit focusRequested(TillField::CustomerSearch);
}

Money SalesInvoiceScreenState::totalAmount() const
{
    Money sum;
    for (const QVariantMap& line : cartItems)
        sum += Money::fromDouble(line.value(QStringLiteral("total")).toDouble());
    return sum;
}

Money SalesInvoiceScreenState::totalProductDiscount() const
{
    Money sum;
    for (const QVariantMap& line : cartItems)
        sum += Money::fromDouble(line.value(QStringLiteral("discountValue")).toDouble());
    return sum;
}

QString SalesInvoiceScreenState::invoiceNumber()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(6);
}

void SalesInvoiceScreenState::recomputeChange()
{
    m_change = Money::fromDouble(TillNumbers::read(paidText, 0.0)) - netAmount();
}

// ---- discounts -------------------------------------------------------------

void SalesInvoiceScreenState::toggleDiscountMode()
{
    setDiscountMode(discountMode == DiscountMode::percent ? DiscountMode::amount : DiscountMode::percent);
}

void SalesInvoiceScreenState::setDiscountMode(DiscountMode mode)
{
    discountMode = mode;
    emit changed();
    if (!discountText.isEmpty())
        calculateTotal();
}

void SalesInvoiceScreenState::setDiscountScope(DiscountScope scope)
{
    discountScope = scope;
    emit changed();
    if (scope == DiscountScope::grand)
        emit focusRequested(TillField::Discount);
}

void SalesInvoiceScreenState::editGrandDiscount(const QString& text)
{
    grandDiscountText = TillNumbers::moneyInput(text);
    if (grandDiscountText.isEmpty() || TillNumbers::read(grandDiscountText))
        _updateGrandDiscount(grandDiscountText);
    else
        emit changed();
}

void SalesInvoiceScreenState::grandDiscountEntered()
{
    if (!grandDiscountText.isEmpty()) {
        const double v = TillNumbers::read(grandDiscountText, 0.0);
        grandDiscountText = discountMode == DiscountMode::percent ? TillNumbers::fixed(v, 2)
                                                                  : TillNumbers::fixed(std::round(v), 0);
        _updateGrandDiscount(grandDiscountText);
    }
    emit focusRequested(TillField::Paid);
}

void SalesInvoiceScreenState::_updateGrandDiscount(const QString& text)
{
    if (text.isEmpty()) {
        m_grandDiscount = Money();
        grandDiscountText.clear();
    } else {
        const double v = TillNumbers::read(text, 0.0);
        const Money base = totalAmount() - totalProductDiscount();
        m_grandDiscount = discountMode == DiscountMode::percent ? Money::fromDouble(base.toDouble() * v / 100.0)
                                                                : Money::fromDouble(v);
        capGrandDiscount();
    }
    recomputeChange();
    emit changed();
}

void SalesInvoiceScreenState::capGrandDiscount()
{
    // Line discounts above the lines' totals leave no room: never below 0.
    const Money base = std::max(totalAmount() - totalProductDiscount(), Money());
    const Money capped = std::clamp(m_grandDiscount, Money(), base);
    if (capped != m_grandDiscount) {
        m_grandDiscount = capped;
        grandDiscountText = capped.plain();
    }
}

// ---- payment ---------------------------------------------------------------

void SalesInvoiceScreenState::editPaid(const QString& text)
{
    paidText = text;
    recomputeChange();
    emit changed();
}

void SalesInvoiceScreenState::setPaymentData(const PaymentData& data)
{
    paymentData = data;
    emit changed();
}

QString SalesInvoiceScreenState::paidError() const
{
    if (paymentType.toLower() != QLatin1String("cash"))
        return {};
    const std::optional<double> paid = TillNumbers::read(paidText);
    return paidText.isEmpty() || (paid && *paid == 0) ? QStringLiteral("Required for cash payment") : QString();
}

bool SalesInvoiceScreenState::_validatePayment()
{
    if (const QString why = TillNumbers::refusal({{paidText, QStringLiteral("Paid")}}); !why.isEmpty()) {
        warn(TillNotice::Tone::Error, why);
        emit focusRequested(TillField::Paid);
        return false;
    }
    if (paymentType.toLower() != QLatin1String("cash"))
        return true;
    const std::optional<double> paid = TillNumbers::read(paidText);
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
    s = SaleSnapshot::make();
    s.paymentType = paymentType;
    s.invoiceNo = invoiceNumber();
    s.items = cartItems;
    if (m_customer) {
        s.customerName = m_customer->name.value_or(QStringLiteral("Unknown"));
        s.customerId = m_customer->id;
    }
    s.netAmount = netAmount().toDouble();
    s.paidAmount = Money::fromDouble(TillNumbers::read(paidText, 0.0)).toDouble();
    if (paymentData)
        s.takePayment(*paymentData);
    t.previousBalance = m_customer ? m_customer->balance : 0.0;
    t.changeAmount = m_change.toDouble();
    return t;
}
