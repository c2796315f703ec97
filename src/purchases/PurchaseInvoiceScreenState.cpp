#include "purchases/PurchaseInvoiceScreenState.h"

#include "core/Registry.h"
#include "core/TillNumbers.h"
#include "parties/SupplierController.h"
#include "products/ProductsController.h"
#include "products/WeightPricing.h"

#include <QDateTime>

namespace {

// The entry row's prices, margins and the supplier's balance: two decimals.
QString twoDecimals(double v)
{
    return Money::fromDouble(v).plain();
}

} // namespace

PurchaseInvoiceScreenState::PurchaseInvoiceScreenState(QObject* parent)
    : QObject(parent)
    , m_products(Registry::find<ProductsController>())
    , m_suppliers(Registry::find<SupplierController>())
{
}

// ---- supplier --------------------------------------------------------------

QString PurchaseInvoiceScreenState::balanceText() const
{
    return m_supplier ? twoDecimals(m_supplier->balance.toDouble()) : QStringLiteral("0");
}

void PurchaseInvoiceScreenState::setCredit(bool credit)
{
    // Pressing "Credit" again keeps the supplier and the payment entry shown
    // (the entry is not rebuilt, so clearing its data would book it as cash).
    if (credit && isCredit())
        return;
    m_supplierOptions.clear();
    if (!credit) {
        m_mode = QStringLiteral("Cash");
        handleSupplierSelection(std::nullopt);
        return;
    }
    m_mode = QStringLiteral("Credit");
    m_supplierName.clear();
    m_supplierText.clear();
    m_supplier.reset();
    paymentData.reset(); // a new payment entry reports its own default
    emit changed();
    focus(PurchaseField::Supplier);
}

void PurchaseInvoiceScreenState::editSupplierText(const QString& text)
{
    m_supplierText = text;
    m_supplierName = text;
    m_supplier.reset();
    m_supplierOptions.clear();
    m_supplierOptions.typed = text;
    if (!text.isEmpty()) {
        for (const SupplierModel& s : m_suppliers->searchSuppliers(text))
            m_supplierOptions.rows.push_back({s.id, s.name, s.phone.value_or(QString()), s.balance});
        m_supplierOptions.highlighted = m_supplierOptions.isEmpty() ? -1 : 0;
    }
    emit changed();
}

void PurchaseInvoiceScreenState::moveSupplierHighlight(int step)
{
    m_supplierOptions.move(step);
    emit changed();
}

bool PurchaseInvoiceScreenState::acceptSupplierOption()
{
    if (m_supplierOptions.isEmpty() || m_supplierOptions.highlighted < 0)
        return false;
    chooseSupplierOption(m_supplierOptions.highlighted);
    return true;
}

void PurchaseInvoiceScreenState::chooseSupplierOption(int row)
{
    const SupplierOption* option = m_supplierOptions.at(row);
    if (!option)
        return;
    const std::optional<SupplierModel> supplier = m_suppliers->fetchSupplierById(option->id);
    if (!supplier) {
        editSupplierText(QString(m_supplierOptions.typed)); // a copy: the options are cleared first
        return;
    }
    m_supplierOptions.clear();
    handleSupplierSelection(supplier);
}

void PurchaseInvoiceScreenState::handleSupplierSelection(const std::optional<SupplierModel>& supplier)
{
    if (supplier) {
        m_supplier = ChosenParty::of(*supplier);
        m_supplierName = supplier->name;
        m_supplierText = supplier->name + QStringLiteral(" (") + supplier->phone.value_or(QString())
            + QStringLiteral(") - Balance: ") + balanceText();
    } else {
        m_supplier.reset();
        m_supplierName = m_supplierText = cashSupplier;
    }
    emit changed();
    focus(PurchaseField::Product);
}

// ---- product entry ---------------------------------------------------------

void PurchaseInvoiceScreenState::editProductText(const QString& text)
{
    productText = text;
    m_productOptions.clear();
    m_productOptions.typed = text;
    m_productSearch.start(text, wide);
    if (!text.isEmpty()) {
        takeProductOptions(ProductLookup::kFirstPage, false);
        if (wide && m_productOptions.rows.empty())
            m_productOptions.addNew = text;
        m_productOptions.highlighted = m_productOptions.isEmpty() ? -1 : 0;
    }
    emit changed();
    // The rest a page a turn, while the options are still those of this text.
    if (m_productSearch.ended())
        return;
    ProductLookup::eachTurn(this, [this, text] {
        if (m_productOptions.typed != text || m_productSearch.ended())
            return false;
        takeProductOptions(ProductLookup::kPage, true);
        emit changed();
        return true;
    });
}

void PurchaseInvoiceScreenState::takeProductOptions(int limit, bool bounded)
{
    for (const ProductLookup::Found& f : m_productSearch.next(limit, bounded)) {
        const ProductsModel& p = f.product;
        m_productOptions.rows.push_back({p.id.value_or(0), p.item_name.value_or(QString()), p.item_code, p.p_price});
    }
}

void PurchaseInvoiceScreenState::moveProductHighlight(int step)
{
    m_productOptions.move(step);
    emit changed();
}

bool PurchaseInvoiceScreenState::acceptProductOption()
{
    if (!wide) {
        if (productText.isEmpty())
            return false;
        focus(PurchaseField::UnitPrice);
        return true;
    }
    if (m_productOptions.isEmpty() || m_productOptions.highlighted < 0)
        return false;
    handleProductSelection(m_productOptions.highlighted);
    return true;
}

void PurchaseInvoiceScreenState::chooseProductOption(int row)
{
    productText.clear();
    handleProductSelection(row);
}

void PurchaseInvoiceScreenState::handleProductSelection(int row)
{
    if (m_productOptions.isAddNew()) {
        const QString name = m_productOptions.addNew;
        m_productOptions.clear();
        productText.clear();
        codeText.clear();
        emit changed();
        emit addProductRequested(name);
        return;
    }
    const ProductOption* option = m_productOptions.at(row);
    if (!option)
        return;
    const std::optional<ProductsModel> product = ProductLookup::byId(option->id);
    if (!product) {
        editProductText(QString(m_productOptions.typed)); // a copy: the options are cleared first
        return;
    }
    selectProduct(*product);
}

void PurchaseInvoiceScreenState::selectProduct(const ProductsModel& product)
{
    m_productOptions.clear();
    chosenProduct = product;
    productText = product.item_name.value_or(QString());
    codeText = product.item_code ? QString::number(*product.item_code) : QString();
    unitPriceText = product.p_price ? twoDecimals(*product.p_price) : QStringLiteral("0");
    salePriceText = product.s_price ? twoDecimals(*product.s_price) : QStringLiteral("0");
    marginValueText = marginPercentText = QStringLiteral("0");
    if (product.p_price && product.s_price) {
        const double margin = *product.s_price - *product.p_price;
        marginValueText = twoDecimals(margin);
        // A purchase price of 0 gives no percentage.
        if (*product.p_price > 0)
            marginPercentText = twoDecimals(margin / *product.p_price * 100);
    }
    emit changed();
    focus(PurchaseField::UnitPrice);
}

void PurchaseInvoiceScreenState::clearProduct()
{
    productText.clear();
    codeText.clear();
    chosenProduct.reset();
    m_productOptions.clear();
    emit changed();
}

void PurchaseInvoiceScreenState::productAdded(const ProductsModel& stored)
{
    selectProduct(stored);
    m_products->syncWithServer();
}

void PurchaseInvoiceScreenState::productDialogClosed()
{
    if (productText.isEmpty()) {
        chosenProduct.reset();
        emit changed();
    }
}

void PurchaseInvoiceScreenState::editSalePrice(const QString& text)
{
    salePriceText = text;
    _calculateMargin();
    emit changed();
}

void PurchaseInvoiceScreenState::_calculateMargin()
{
    const double unit = TillNumbers::read(unitPriceText, 0.0);
    const double sale = TillNumbers::read(salePriceText, 0.0);
    if (unit <= 0)
        return;
    marginValueText = twoDecimals(sale - unit);
    marginPercentText = twoDecimals((sale - unit) / unit * 100);
}

// ---- cart and totals -------------------------------------------------------

InvoiceItem PurchaseInvoiceScreenState::entryLine() const
{
    const Money unit = Money::fromDouble(TillNumbers::read(unitPriceText, 0.0));
    const Quantity quantity = Quantity::fromDouble(TillNumbers::read(quantityText, 1.0));
    const double discount = TillNumbers::read(discountText, 0.0);
    const Money sale = Money::fromDouble(TillNumbers::read(salePriceText, 0.0));
    // A weighed product's prices are per kilogram, its grams are not.
    const WeightUnit weight = chosenProduct ? WeightPricing::unitOf(chosenProduct->unit) : WeightUnit::none;
    const Money total = WeightPricing::lineTotal(unit, quantity, weight);
    const Money margin = sale > Money() ? sale - unit : Money();
    InvoiceItem line;
    line.productId = chosenProduct ? chosenProduct->id.value_or(0) : 0;
    line.code = codeText;
    line.description = productText;
    line.quantity = quantity;
    line.enteredQuantity = quantity.toDouble();
    line.unitPrice = unit.toDouble();
    line.discount = discount;
    line.discountValue = Money::fromDouble(total.toDouble() * discount / 100);
    line.total = total;
    line.salePrice = sale;
    line.margin = margin;
    return line;
}

bool PurchaseInvoiceScreenState::addItem()
{
    if (const QString why = TillNumbers::refusal({{unitPriceText, QStringLiteral("Price")},
                                                  {quantityText, QStringLiteral("Quantity")},
                                                  {discountText, QStringLiteral("Discount")},
                                                  {salePriceText, QStringLiteral("Sale price")}});
        !why.isEmpty()) {
        emit refused(why);
        return false;
    }
    const InvoiceItem line = entryLine();
    if (const QString why = PurchaseBooking::lineRefusal(line); !why.isEmpty()) {
        emit refused(why);
        return false;
    }
    cart.append(line);
    codeText.clear();
    productText.clear();
    unitPriceText = quantityText = QStringLiteral("1");
    discountText = salePriceText = marginPercentText = marginValueText = QStringLiteral("0");
    chosenProduct.reset();
    m_productOptions.clear();
    emit changed();
    focus(PurchaseField::Product);
    return true;
}

void PurchaseInvoiceScreenState::removeItem(int index)
{
    if (index < 0 || index >= cart.size())
        return;
    cart.removeAt(index);
    emit changed();
}

void PurchaseInvoiceScreenState::resetInvoice()
{
    m_mode = QStringLiteral("Cash");
    cart.clear();
    m_supplierName = m_supplierText = cashSupplier;
    m_supplier.reset();
    paidText.clear();
    m_supplierOptions.clear();
    emit changed();
    focus(PurchaseField::Product);
}

Money PurchaseInvoiceScreenState::paid() const
{
    return Money::fromDouble(TillNumbers::read(paidText, 0.0));
}

void PurchaseInvoiceScreenState::editPaid(const QString& text)
{
    paidText = text;
    emit changed();
}

void PurchaseInvoiceScreenState::setPaymentData(const PaymentData& data)
{
    paymentData = data;
}

QString PurchaseInvoiceScreenState::invoiceNumber()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(6);
}

PurchaseSnapshot PurchaseInvoiceScreenState::snapshot() const
{
    PurchaseSnapshot s = PurchaseSnapshot::make();
    s.paymentType = m_mode;
    s.invoiceNo = invoiceNumber();
    s.items = cart;
    s.supplierName = m_supplierName;
    s.supplierId = m_supplier ? m_supplier->id : 0;
    s.paidAmount = paid();
    if (isCredit() && paymentData)
        s.takePayment(*paymentData);
    return s;
}
