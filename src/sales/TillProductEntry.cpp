// The till's product entry row: search, selection, weights and the margin preview.
#include "sales/SalesInvoiceScreenState.h"

#include "products/ProductLookup.h"
#include "products/ProductsController.h"
#include "core/TillNumbers.h"

#include <QTimer>

// Takes a snapshot of the entry row, so the margin preview and the rate used to convert weights
// come from the same fields. With no product chosen, the snapshot keeps a default-constructed
// product.
TillEntry SalesInvoiceScreenState::entry() const
{
    TillEntry e;
    if (m_selectedProduct)
        e.product = *m_selectedProduct;
    e.code = m_codeText;
    e.description = m_productText;
    e.price = m_priceText;
    e.quantity = m_quantityText;
    e.discount = m_discountText;
    e.unit = m_unitText;
    e.weightUnit = m_weightUnit;
    e.productRate = m_productRate;
    e.isAmountMode = m_isAmountMode;
    e.mode = m_cart.discountMode();
    e.scope = m_cart.discountScope();
    return e;
}

// A whole item code leaves its own product as the one row, highlighted, and the wider search is
// put off. Any other text searches its first page here. Typing doesn't drop a product chosen
// earlier; only emptying the field does.
void SalesInvoiceScreenState::editProductText(const QString& text)
{
    m_productText = text;
    // A scanned code is ready for its Enter at once; the other matches follow
    // on the next turn of the event loop, unless the text changed meanwhile.
    if (!m_productSuggestions.searchProducts(text, true)) {
        QTimer::singleShot(0, this, [this, text] {
            // Taking the product with Enter first replaces the text and clears the suggestions, so
            // either check keeps this late search from reopening the list.
            if (m_productText == text && m_productSuggestions.count() == 1 && !m_productSuggestions.isAddNew()) {
                m_productSuggestions.searchProducts(text);
                emit changed();
                moreProductSuggestions(text);
            }
        });
    } else {
        moreProductSuggestions(text);
    }
    if (text.isEmpty())
        m_selectedProduct.reset();
    emit changed();
}

void SalesInvoiceScreenState::moreProductSuggestions(const QString& text)
{
    // A page a turn, while the suggestions are still those of this text.
    if (!m_productSuggestions.hasMoreProducts())
        return;
    // The text is captured by value and compared on each turn: one more keystroke ends this run,
    // and the new text's own run takes over.
    ProductLookup::eachTurn(this, [this, text] {
        if (m_productText != text || !m_productSuggestions.moreProducts())
            return false;
        emit changed();
        return true;
    });
}

// Price, quantity, discount and unit keep their texts; only the product, its name and code, and
// the suggestions go.
void SalesInvoiceScreenState::clearProduct()
{
    m_productText.clear();
    m_codeText.clear();
    m_selectedProduct.reset();
    m_productSuggestions.clear();
    emit changed();
}

void SalesInvoiceScreenState::moveProductHighlight(int step)
{
    if (m_productSuggestions.isEmpty())
        return;
    // Only the sign of step counts: the highlight moves one row per call.
    step > 0 ? m_productSuggestions.moveDown() : m_productSuggestions.moveUp();
    emit changed();
}

// False tells the caller that there was nothing to take. True means a row was handled, even if its
// product turned out to be gone and the list was searched anew.
bool SalesInvoiceScreenState::acceptProductSuggestion()
{
    if (m_productSuggestions.isEmpty() || m_productSuggestions.highlighted() < 0)
        return false;
    takeProductSuggestion(m_productSuggestions.highlighted());
    return true;
}

// The "Add New: " entry counts as one row, so row 0 reaches it too.
void SalesInvoiceScreenState::chooseProductSuggestion(int row)
{
    if (row >= 0 && row < m_productSuggestions.count())
        takeProductSuggestion(row);
}

void SalesInvoiceScreenState::takeProductSuggestion(int row)
{
    // This case must come before the lookup below, because at() gives nullptr for the "Add New: "
    // row.
    if (m_productSuggestions.isAddNew()) {
        // A copy, because typed() refers to the text that clear() empties on the next line.
        const QString name = m_productSuggestions.typed();
        m_productSuggestions.clear();
        m_productText.clear();
        m_codeText.clear();
        emit changed();
        emit addProductRequested(name);
        return;
    }
    const std::optional<ProductsModel> listed = ProductLookup::byId(m_productSuggestions.at(row)->id);
    if (!listed) {
        // Gone since the suggestions were made: offer what the table holds now.
        m_productSuggestions.searchProducts(m_productText);
        emit changed();
        moreProductSuggestions(m_productText);
        return;
    }
    const ProductsModel product = *listed;
    m_productSuggestions.clear();
    handleProductSelection(product);
}

// Fills the entry row from a product. An id of -1 marks a request for a new product instead: the
// name, freed of its "Add New: " prefix, goes to the dialog and the earlier selection stays. The
// discount text is left as typed.
void SalesInvoiceScreenState::handleProductSelection(const ProductsModel& p)
{
    m_productText.clear();
    m_codeText.clear();
    if (p.id == -1) {
        QString name = p.item_name.value_or(QString());
        if (name.startsWith(TillSuggestions::addNewPrefix))
            name.remove(0, TillSuggestions::addNewPrefix.size());
        emit changed();
        emit addProductRequested(name);
        return;
    }
    m_selectedProduct = p;
    m_productText = p.item_name.value_or(QString());
    m_codeText = p.item_code ? QString::number(*p.item_code) : QString();
    m_productRate = p.s_price.value_or(0.0);
    m_unitText = p.unit.value_or(QString());
    // The unit decides both the price per quantity and the starting quantity, so it is worked out
    // before them.
    m_weightUnit = WeightPricing::unitOf(m_unitText);
    m_priceText = Money::fromDouble(WeightPricing::perQuantity(m_productRate, m_weightUnit)).plain();
    m_quantityText = m_weightUnit == WeightUnit::kg ? QStringLiteral("1.000")
                   : m_weightUnit == WeightUnit::g  ? QStringLiteral("1000.000")
                                                    : QStringLiteral("1");
    m_isWeightBased = m_weightUnit != WeightUnit::none;
    // The quantity just set is a weight, so the field must leave amount mode before the total is
    // calculated.
    m_isAmountMode = false;
    emit changed();
    calculateTotal();
    emit focusRequested(TillField::Price);
}

// The record is read back from the table by name, so the row gets the stored product with its id.
// The sync is asked for whether or not it was found.
void SalesInvoiceScreenState::productAdded(const QString& name)
{
    if (const std::optional<ProductsModel> stored = ProductLookup::byName(name))
        handleProductSelection(*stored);
    m_products->syncWithServer();
}

// Asking for a new product empties the text but keeps the old selection. If the text is still
// empty when the dialog closes, no product replaced it, and the old one is dropped here.
void SalesInvoiceScreenState::productDialogClosed()
{
    if (m_productText.isEmpty()) {
        m_selectedProduct.reset();
        emit changed();
    }
}

// Converts the quantity field between a weight and the money it costs. At a rate of 200, a weight
// of 1.5 becomes 300, and toggling back gives 300 / 200 = 1.5. The rate is the product's own, not
// the price typed.
void SalesInvoiceScreenState::toggleAmountMode()
{
    if (!canToggleAmountMode())
        return;
    const double v = TillNumbers::read(m_quantityText, 0.0);
    const double rate = entry().rate();
    // A weight that is no number leaves the field blank.
    const auto weight = Quantity::fromDouble(v / rate);
    m_quantityText = !m_isAmountMode ? Money::fromDouble(v * rate).plain() : weight ? weight->plain() : QString();
    // Flipped after the conversion, which reads the old mode, and before the total, which needs
    // the mode that matches the new text.
    m_isAmountMode = !m_isAmountMode;
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editPrice(const QString& text)
{
    m_priceText = text;
    // For a weighed product the typed price is the money to spend, and the weight follows from it:
    // 50 at a rate of 200 gives 0.25. The check for a positive product rate keeps a product
    // without a price from dividing by zero.
    if (m_isWeightBased && !m_isAmountMode && m_productRate > 0) {
        const double v = TillNumbers::read(text, 0.0);
        const auto weight = Quantity::fromDouble(v / entry().rate());
        m_quantityText = weight ? weight->shortest() : QString(); // none: the field left blank
    }
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editQuantity(const QString& text)
{
    m_quantityText = text;
    emit changed();
    calculateTotal();
}

void SalesInvoiceScreenState::editDiscount(const QString& text)
{
    m_discountText = text;
    emit changed();
    calculateTotal();
}

// Refreshes the margin preview from the line that the entry row would make now. Every edit of
// price, quantity or discount ends here, as do a selection and a mode change.
void SalesInvoiceScreenState::calculateTotal()
{
    if (!m_selectedProduct)
        return;
    const TillLine::Made made = TillLine::make(entry());
    const Money margin = made.line.margin;
    m_isLoss = margin < Money();
    // The size without its sign: a margin of -12.50 gives a loss of 12.50, shown as "-12.50" and
    // named as 12.50 in the warning. A margin of zero counts as no loss and gets a "+".
    const Money loss = m_isLoss ? -margin : margin;
    m_marginText = (m_isLoss ? QStringLiteral("-") : QStringLiteral("+")) + loss.plain();
    emit changed();
    // Warned of a line as it would be added: not while a field is on its way
    // to a number, nor for one the Add refuses anyway (a quantity of -3).
    if (m_isLoss && made.typed && TillLine::refusal(made).why.isEmpty())
        warn(TillNotice::Tone::Warning,
             QStringLiteral("Warning: You are losing ") + loss.plain()
                 + QStringLiteral(" on this product!"),
             5000);
}

void SalesInvoiceScreenState::toggleMargin()
{
    m_showMargin = !m_showMargin;
    emit changed();
}
