// The till's product entry row: search, selection, weights and the margin preview.
#include "sales/SalesInvoiceScreenState.h"

#include "products/ProductLookup.h"
#include "products/ProductsController.h"
#include "core/TillNumbers.h"

#include <QTimer>

TillEntry SalesInvoiceScreenState::entry() const
{
    TillEntry e;
    if (selectedProduct)
        e.product = *selectedProduct;
    e.code = codeText;
    e.description = productText;
    e.price = priceText;
    e.quantity = quantityText;
    e.discount = discountText;
    e.unit = unitText;
    e.weightUnit = weightUnit;
    e.productRate = productRate;
    e.isAmountMode = isAmountMode;
    e.mode = m_cart.discountMode();
    e.scope = m_cart.discountScope();
    return e;
}

void SalesInvoiceScreenState::editProductText(const QString& text)
{
    productText = text;
    // A scanned code is ready for its Enter at once; the other matches follow
    // on the next turn of the event loop, unless the text changed meanwhile.
    if (!m_productSuggestions.searchProducts(text, true)) {
        QTimer::singleShot(0, this, [this, text] {
            if (productText == text && m_productSuggestions.count() == 1 && !m_productSuggestions.isAddNew()) {
                m_productSuggestions.searchProducts(text);
                emit changed();
                moreProductSuggestions(text);
            }
        });
    } else {
        moreProductSuggestions(text);
    }
    if (text.isEmpty())
        selectedProduct.reset();
    emit changed();
}

void SalesInvoiceScreenState::moreProductSuggestions(const QString& text)
{
    // A page a turn, while the suggestions are still those of this text.
    if (!m_productSuggestions.hasMoreProducts())
        return;
    ProductLookup::eachTurn(this, [this, text] {
        if (productText != text || !m_productSuggestions.moreProducts())
            return false;
        emit changed();
        return true;
    });
}

void SalesInvoiceScreenState::clearProduct()
{
    productText.clear();
    codeText.clear();
    selectedProduct.reset();
    m_productSuggestions.clear();
    emit changed();
}

void SalesInvoiceScreenState::moveProductHighlight(int step)
{
    if (m_productSuggestions.isEmpty())
        return;
    step > 0 ? m_productSuggestions.moveDown() : m_productSuggestions.moveUp();
    emit changed();
}

bool SalesInvoiceScreenState::acceptProductSuggestion()
{
    if (m_productSuggestions.isEmpty() || m_productSuggestions.highlighted() < 0)
        return false;
    takeProductSuggestion(m_productSuggestions.highlighted());
    return true;
}

void SalesInvoiceScreenState::chooseProductSuggestion(int row)
{
    if (row >= 0 && row < m_productSuggestions.count())
        takeProductSuggestion(row);
}

void SalesInvoiceScreenState::takeProductSuggestion(int row)
{
    if (m_productSuggestions.isAddNew()) {
        const QString name = m_productSuggestions.typed();
        m_productSuggestions.clear();
        productText.clear();
        codeText.clear();
        emit changed();
        emit addProductRequested(name);
        return;
    }
    const std::optional<ProductsModel> listed = ProductLookup::byId(m_productSuggestions.at(row)->id);
    if (!listed) {
        // Gone since the suggestions were made: offer what the table holds now.
        m_productSuggestions.searchProducts(productText);
        emit changed();
        moreProductSuggestions(productText);
        return;
    }
    const ProductsModel product = *listed;
    m_productSuggestions.clear();
    handleProductSelection(product);
}

void SalesInvoiceScreenState::handleProductSelection(const ProductsModel& p)
{
    productText.clear();
    codeText.clear();
    if (p.id == -1) {
        QString name = p.item_name.value_or(QString());
        if (name.startsWith(TillSuggestions::addNewPrefix))
            name.remove(0, TillSuggestions::addNewPrefix.size());
        emit changed();
        emit addProductRequested(name);
        return;
    }
    selectedProduct = p;
    productText = p.item_name.value_or(QString());
    codeText = p.item_code ? QString::number(*p.item_code) : QString();
    productRate = p.s_price.value_or(0.0);
    unitText = p.unit.value_or(QString());
    weightUnit = WeightPricing::unitOf(unitText);
    priceText = Money::fromDouble(WeightPricing::perQuantity(productRate, weightUnit)).plain();
    quantityText = weightUnit == WeightUnit::kg ? QStringLiteral("1.000")
                 : weightUnit == WeightUnit::g  ? QStringLiteral("1000.000")
                                                : QStringLiteral("1");
    isWeightBased = weightUnit != WeightUnit::none;
    isAmountMode = false;
    emit changed();
    calculateTotal();
    emit focusRequested(TillField::Price);
}

void SalesInvoiceScreenState::productAdded(const QString& name)
{
    if (const std::optional<ProductsModel> stored = ProductLookup::byName(name))
        handleProductSelection(*stored);
    m_products->syncWithServer();
}

void SalesInvoiceScreenState::productDialogClosed()
{
    if (productText.isEmpty()) {
        selectedProduct.reset();
        emit changed();
    }
}

void SalesInvoiceScreenState::toggleAmountMode()
{
    if (!canToggleAmountMode())
        return;
    const double v = TillNumbers::read(quantityText, 0.0);
    const double rate = entry().rate();
    quantityText = isAmountMode ? Quantity::fromDouble(v / rate).plain() : Money::fromDouble(v * rate).plain();
    isAmountMode = !isAmountMode;
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editPrice(const QString& text)
{
    priceText = text;
    if (isWeightBased && !isAmountMode && productRate > 0) {
        const double v = TillNumbers::read(text, 0.0);
        quantityText = Quantity::fromDouble(v / entry().rate()).shortest();
    }
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editQuantity(const QString& text)
{
    quantityText = text;
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editDiscount(const QString& text)
{
    discountText = text;
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::calculateTotal()
{
    if (!selectedProduct)
        return;
    const Money margin = TillLine::margin(entry());
    isLoss = margin < Money();
    const Money loss = isLoss ? -margin : margin;
    marginText = (isLoss ? QStringLiteral("-") : QStringLiteral("+")) + loss.plain();
    lossAmount = loss.toDouble();
    emit changed();
    if (isLoss)
        warn(TillNotice::Tone::Warning,
             QStringLiteral("Warning: You are losing ") + loss.plain()
                 + QStringLiteral(" on this product!"),
             5000);
}

void SalesInvoiceScreenState::toggleMargin()
{
    showMargin = !showMargin;
    emit changed();
}
