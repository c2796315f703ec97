#include "sales/SalesInvoiceScreenState.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "products/ProductsController.h"
#include "core/TillNumbers.h"

#include <QDateTime>

#include <algorithm>

SalesInvoiceScreenState::SalesInvoiceScreenState(QObject* parent)
    : QObject(parent)
    , m_products(Registry::findOrPut<ProductsController>())
    , m_customers(Registry::findOrPut<CustomerController>())
{
}

void SalesInvoiceScreenState::warn(TillNotice::Tone tone, const QString& text, int durationMs)
{
    emit notice({tone, text, durationMs});
}

// ---- customer section ------------------------------------------------------

const CustomerModel& SalesInvoiceScreenState::customerAt(int row) const
{
    return m_customers->customers().at(m_customerSuggestions.position(row));
}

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
    if (!customer) {
        customerText = QStringLiteral("Cash Customer");
        balanceText = QStringLiteral("0");
        customerIdText.clear();
    } else {
        customerText = customer->name.value_or(QStringLiteral("Unknown"));
        balanceText = TillNumbers::fixed(customer->balance, 2);
        customerIdText = QString::number(customer->id);
    }
    emit changed();
    emit focusRequested(TillField::Product);
}

void SalesInvoiceScreenState::editCustomerText(const QString& text)
{
    customerText = text;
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
    const int row = m_customerSuggestions.highlighted();
    if (m_customerSuggestions.isEmpty() || row < 0)
        return false;
    const int position = m_customerSuggestions.position(row);
    customerText = position < 0 ? m_customerSuggestions.addNewName()
                                : m_customers->customers().at(position).name.value_or(QString());
    selectCustomerRow(position);
    return true;
}

void SalesInvoiceScreenState::chooseCustomerSuggestion(int row)
{
    if (row < 0 || row >= m_customerSuggestions.count())
        return;
    customerText.clear();
    selectCustomerRow(m_customerSuggestions.position(row));
}

void SalesInvoiceScreenState::selectCustomerRow(int position)
{
    if (position < 0) {
        const QString name = m_customerSuggestions.typed();
        m_customerSuggestions.clear();
        customerText.clear();
        emit changed();
        emit addCustomerRequested(name);
        return;
    }
    const CustomerModel customer = m_customers->customers().at(position);
    m_customerSuggestions.clear();
    handleCustomerSelection(customer);
}

void SalesInvoiceScreenState::customerAdded(const CustomerModel& customer)
{
    // The stored customer is taken by its id (two customers may share a name
    // and a phone), as the list now holds it.
    const QList<CustomerModel>& all = m_customers->customers();
    const auto listed = std::find_if(all.cbegin(), all.cend(), [&](const CustomerModel& c) { return c.id == customer.id; });
    handleCustomerSelection(listed != all.cend() ? *listed : customer);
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
        warn(TillNotice::Tone::Error, QStringLiteral("The quantity or the total of this line is not a number"));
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
    balanceText = QStringLiteral("0");
    customerIdText.clear();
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
    const Money base = totalAmount() - totalProductDiscount();
    if (m_grandDiscount > base) {
        m_grandDiscount = base;
        grandDiscountText = base.plain();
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
    s.customerName = customerText;
    bool isNumber = false;
    const qint64 id = customerIdText.toLongLong(&isNumber);
    s.customerId = isNumber ? id : 0;
    s.netAmount = netAmount().toDouble();
    s.paidAmount = Money::fromDouble(TillNumbers::read(paidText, 0.0)).toDouble();
    if (paymentData)
        s.takePayment(*paymentData);
    t.previousBalance = TillNumbers::read(balanceText, 0.0);
    t.changeAmount = m_change.toDouble();
    return t;
}
