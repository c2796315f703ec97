/*
 * Keeps what the staff enter for one purchase as plain texts and turns them into cart lines and a
 * booking snapshot. Typing in a search field makes options; accepting one reads the stored row
 * again by its id and fills the entry, which addItem() checks and moves into the cart. Numbers
 * stay text until a line, a margin or an amount is worked out. Changes are made to the members
 * first and signalled afterwards, because a listener reads the whole state back through the
 * getters. The mode (Cash or Credit) decides how the paid amount is shown and whether payment data
 * reaches the snapshot.
 */
#include "purchases/PurchaseInvoiceScreenState.h"

#include "core/Registry.h"
#include "core/TillNumbers.h"
#include "parties/SupplierController.h"
#include "products/InvoiceBooking.h"
#include "products/ProductsController.h"
#include "products/WeightPricing.h"

#include <QDateTime>

namespace {

Money amountOf(const QString& text)
{
    return Money::fromDouble(TillNumbers::read(text, 0.0));
}

} // namespace

// Both controllers are looked up once and kept as plain pointers; the till does not own them.
PurchaseInvoiceScreenState::PurchaseInvoiceScreenState(QObject* parent)
    : QObject(parent)
    , m_products(Registry::find<ProductsController>())
    , m_suppliers(Registry::find<SupplierController>())
{
}

// ---- supplier --------------------------------------------------------------

QString PurchaseInvoiceScreenState::balanceText() const
{
    // Without a chosen supplier, which covers cash and a name that was merely typed, the balance
    // reads "0".
    return m_supplier ? m_supplier->balance.plain() : QStringLiteral("0");
}

void PurchaseInvoiceScreenState::setCredit(bool credit)
{
    // Pressing "Credit" again keeps the supplier and the payment entry shown
    // (the entry is not rebuilt, so clearing its data would book it as cash).
    if (credit && isCredit())
        return;
    m_supplierOptions.clear();
    if (!credit) {
        // The mode is set before the selection, which emits changed: the screen must already read
        // Cash then. The selection also puts the cash supplier's name back and moves the focus to
        // the product.
        m_mode = QStringLiteral("Cash");
        handleSupplierSelection(std::nullopt);
        return;
    }
    m_mode = QStringLiteral("Credit");
    m_supplierName.clear();
    m_supplierText.clear();
    m_supplier.reset();
    m_paymentData.reset(); // a new payment entry reports its own default
    emit changed();
    focus(PurchaseField::Supplier);
}

void PurchaseInvoiceScreenState::editSupplierText(const QString& text)
{
    m_supplierText = text;
    m_supplierName = text;
    // Any edit drops the chosen supplier, even one that leaves the name looking the same. Until an
    // option is chosen again, a snapshot carries the typed name with supplier id 0.
    m_supplier.reset();
    m_supplierOptions.clear();
    // Set after clear(), which empties this text too. For the same reason a caller must not pass
    // the options' own typed text by reference.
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
    // The pointer looks into the option rows, so it is dead once the options are cleared; its id
    // is used before that.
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
        // Must come before the field's text is built, since balanceText() reads the balance from
        // m_supplier.
        m_supplier = ChosenParty::of(*supplier);
        m_supplierName = supplier->name;
        // The field shows name, phone and balance, while m_supplierName keeps the bare name for
        // the booking. A supplier without a phone shows empty brackets.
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
    m_productText = text;
    m_productOptions.clear();
    m_productOptions.typed = text;
    m_productSearch.start(text, m_wide);
    // Forgets the exact match of the previous text; otherwise takeProductOptions() would leave
    // that product out of the new options.
    m_exactRowid = 0;
    if (!text.isEmpty()) {
        // A scanned or typed code: its product first, so Enter takes it.
        if (const auto exact = m_wide ? ProductLookup::byItemCode(text) : std::nullopt) {
            m_exactRowid = exact->rowid;
            addProductOption(exact->product);
        }
        takeProductOptions(ProductLookup::kFirstPage, m_exactRowid != 0);
        offerToAdd();
    }
    // The first page is shown at once, before later turns add the rest.
    emit changed();
    // The rest a page a turn, while the options are still those of this text.
    if (m_productSearch.ended())
        return;
    // The text is captured by value because the caller's string may be gone by a later turn.
    // Typing something else, or clearing the options by choosing a product, changes the typed
    // text, and the next turn gives up.
    ProductLookup::eachTurn(this, [this, text] {
        if (m_productOptions.typed != text || m_productSearch.ended())
            return false;
        takeProductOptions(ProductLookup::kPage, true);
        offerToAdd();
        emit changed();
        return true;
    });
}

void PurchaseInvoiceScreenState::offerToAdd()
{
    // "Add New: " once the whole table was read without a match.
    if (m_wide && m_productOptions.rows.empty() && m_productSearch.ended())
        m_productOptions.addNew = m_productOptions.typed;
    // A highlight already set stays where it is, so pages that arrive later do not move the
    // staff's choice. The single "Add New: " option counts as one, so it gets highlight 0 as well.
    if (m_productOptions.highlighted < 0)
        m_productOptions.highlighted = m_productOptions.isEmpty() ? -1 : 0;
}

void PurchaseInvoiceScreenState::takeProductOptions(int limit, bool bounded)
{
    for (const ProductLookup::Found& f : m_productSearch.next(limit, bounded)) {
        // The exact match already stands first in the options; the search finding it again must
        // not list it twice.
        if (f.rowid != m_exactRowid)
            addProductOption(f.product);
    }
}

void PurchaseInvoiceScreenState::addProductOption(const ProductsModel& p)
{
    m_productOptions.rows.push_back({p.id.value_or(0), p.item_name.value_or(QString()), p.item_code, p.p_price});
}

void PurchaseInvoiceScreenState::moveProductHighlight(int step)
{
    m_productOptions.move(step);
    emit changed();
}

bool PurchaseInvoiceScreenState::acceptProductOption()
{
    // In the narrow arrangement Enter chooses no product: it just moves on to the unit price when
    // the field has text.
    if (!m_wide) {
        if (m_productText.isEmpty())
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
    m_productText.clear();
    handleProductSelection(row);
}

void PurchaseInvoiceScreenState::handleProductSelection(int row)
{
    // Tested before the row is looked up, because at() gives nullptr for the "Add New: " option.
    if (m_productOptions.isAddNew()) {
        // Copied first, as clear() empties the name that the request still needs.
        const QString name = m_productOptions.addNew;
        m_productOptions.clear();
        m_productText.clear();
        m_codeText.clear();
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
    m_chosenProduct = product;
    m_productText = product.item_name.value_or(QString());
    m_codeText = product.item_code ? QString::number(*product.item_code) : QString();
    m_unitPriceText = product.p_price ? Money::fromDouble(*product.p_price).plain() : QStringLiteral("0");
    m_salePriceText = product.s_price ? Money::fromDouble(*product.s_price).plain() : QStringLiteral("0");
    // Both margins start at "0", so a product lacking either price does not keep those of the
    // product before. Bought at 80 and sold at 100, it shows 20 and 25 percent.
    m_marginValueText = m_marginPercentText = QStringLiteral("0");
    if (product.p_price && product.s_price) {
        const double margin = *product.s_price - *product.p_price;
        m_marginValueText = Money::fromDouble(margin).plain();
        // A purchase price of 0 gives no percentage.
        if (*product.p_price > 0)
            m_marginPercentText = Money::fromDouble(margin / *product.p_price * 100).plain();
    }
    emit changed();
    focus(PurchaseField::UnitPrice);
}

void PurchaseInvoiceScreenState::clearProduct()
{
    // The prices, margins and quantity stay as they are; emptyEntry() is what resets the whole
    // entry.
    m_productText.clear();
    m_codeText.clear();
    m_chosenProduct.reset();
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
    // The text was emptied before the dialog was asked for. If it is still empty, no product came
    // back; after productAdded() it holds the new product's name and the choice is kept.
    if (m_productText.isEmpty()) {
        m_chosenProduct.reset();
        emit changed();
    }
}

void PurchaseInvoiceScreenState::editSalePrice(const QString& text)
{
    m_salePriceText = text;
    _calculateMargin();
    emit changed();
}

void PurchaseInvoiceScreenState::_calculateMargin()
{
    const double unit = TillNumbers::read(m_unitPriceText, 0.0);
    const double sale = TillNumbers::read(m_salePriceText, 0.0);
    // Guards the division below; the margin texts then stay as they were.
    if (unit <= 0)
        return;
    m_marginValueText = Money::fromDouble(sale - unit).plain();
    // The percentage is taken on the purchase price, not the sale price: unit 80 and sale 60 give
    // -20 and -25 percent.
    m_marginPercentText = Money::fromDouble((sale - unit) / unit * 100).plain();
}

// ---- cart and totals -------------------------------------------------------

InvoiceItem PurchaseInvoiceScreenState::entryLine() const
{
    const Money unit = Money::fromDouble(TillNumbers::read(m_unitPriceText, 0.0));
    // The till reads numbers only; were it none, the line of 0 would be refused.
    const Quantity quantity = Quantity::fromDouble(TillNumbers::read(m_quantityText, 1.0)).value_or(Quantity());
    const double discount = TillNumbers::read(m_discountText, 0.0);
    const Money sale = Money::fromDouble(TillNumbers::read(m_salePriceText, 0.0));
    // A weighed product's prices are per kilogram, its grams are not.
    const WeightUnit weight = m_chosenProduct ? WeightPricing::unitOf(m_chosenProduct->unit) : WeightUnit::none;
    const Money total = WeightPricing::lineTotal(unit, quantity, weight);
    // The margin is per unit. A sale price of 0 means no margin rather than a loss: unit 80 with
    // sale 0 gives 0, not -80.
    const Money margin = sale > Money() ? sale - unit : Money();
    InvoiceItem line;
    line.productId = m_chosenProduct ? m_chosenProduct->id.value_or(0) : 0;
    line.code = m_codeText;
    line.description = m_productText;
    line.quantity = quantity;
    line.enteredQuantity = quantity.toDouble();
    line.unitPrice = unit.toDouble();
    line.discount = discount;
    // The discount is a percentage of the line's total, and the total itself stays undiscounted:
    // 10 on a total of 500 gives 50 here and leaves 500 below.
    line.discountValue = Money::fromDouble(total.toDouble() * discount / 100);
    line.total = total;
    line.salePrice = sale;
    line.margin = margin;
    return line;
}

bool PurchaseInvoiceScreenState::addItem()
{
    // No field shows the discount: it is always the "0" the entry starts with.
    if (const auto typed = TillNumbers::firstRefused<PurchaseField>(
            {{m_unitPriceText, QStringLiteral("Price"), PurchaseField::UnitPrice},
             {m_quantityText, QStringLiteral("Quantity"), PurchaseField::Quantity},
             {m_salePriceText, QStringLiteral("Sale price"), PurchaseField::SalePrice}});
        !typed.why.isEmpty()) {
        emit refused(typed.why, typed.field);
        return false;
    }
    // Built after the texts have passed, because entryLine() reads them with fallback values and
    // reports nothing itself.
    const InvoiceItem line = entryLine();
    if (const QString why = PurchaseBooking::lineRefusal(line); !why.isEmpty()) {
        emit refused(why, fieldToMend(line));
        return false;
    }
    // The line is sound by itself here; this looks at it together with the cart. A refusal at any
    // of the three checks leaves the entry untouched for mending.
    if (const QString why = InvoiceBooking::joiningRefusal(m_cart, line); !why.isEmpty()) {
        emit refused(why, PurchaseField::Quantity);
        return false;
    }
    m_cart.append(line);
    emptyEntry();
    emit changed();
    focus(PurchaseField::Product);
    return true;
}

PurchaseField PurchaseInvoiceScreenState::fieldToMend(const InvoiceItem& l)
{
    // The booking looks at the product, the quantity, the prices, then the
    // total, which is the quantity's to mend: the prices are what was paid.
    if (!PurchaseBooking::knowsProduct(l))
        return PurchaseField::Product;
    if (l.quantity <= Quantity())
        return PurchaseField::Quantity;
    // A negative unit price goes first: unit -5 with sale -3 falls through to UnitPrice, unit 5
    // with sale -3 stops here.
    if (l.salePrice < Money() && l.unitPrice >= 0)
        return PurchaseField::SalePrice;
    if (l.unitPrice >= 0 && !InvoiceBooking::totalRefusal(l).isEmpty())
        return PurchaseField::Quantity;
    return PurchaseField::UnitPrice;
}

void PurchaseInvoiceScreenState::emptyEntry()
{
    m_codeText.clear();
    m_productText.clear();
    m_unitPriceText = m_quantityText = QStringLiteral("1");
    m_discountText = m_salePriceText = m_marginPercentText = m_marginValueText = QStringLiteral("0");
    m_chosenProduct.reset();
    // Emits nothing: the callers signal once their own changes are complete.
    m_productOptions.clear();
}

void PurchaseInvoiceScreenState::removeItem(int index)
{
    if (index < 0 || index >= m_cart.size())
        return;
    m_cart.removeAt(index);
    emit changed();
}

void PurchaseInvoiceScreenState::resetInvoice()
{
    // The payment data is not cleared here. In Cash the snapshot ignores it, and the next switch
    // to Credit resets it.
    m_mode = QStringLiteral("Cash");
    m_cart.clear();
    m_supplierName = m_supplierText = cashSupplier;
    m_supplier.reset();
    m_paidText.clear();
    m_supplierOptions.clear();
    // A line that Add refused is still in the entry: a new purchase starts without it.
    emptyEntry();
    emit changed();
    focus(PurchaseField::Product);
}

QString PurchaseInvoiceScreenState::paidText() const
{
    if (isCredit())
        return m_paidText;
    // An empty cart shows an empty field rather than a zero.
    return m_cart.isEmpty() ? QString() : paid().plain();
}

Money PurchaseInvoiceScreenState::paid() const
{
    // The booking's rule, as the save will book it.
    PurchaseSnapshot s;
    s.paymentType = m_mode;
    s.items = m_cart;
    s.paidAmount = amountOf(m_paidText);
    return s.paid();
}

void PurchaseInvoiceScreenState::editPaid(const QString& text)
{
    m_paidText = text;
    emit changed();
}

void PurchaseInvoiceScreenState::setPaymentData(const PaymentData& data)
{
    m_paymentData = data;
}

QString PurchaseInvoiceScreenState::invoiceNumber()
{
    // Cuts the first six of the clock's thirteen digits: 1700000123456 gives "0123456", the
    // leading zero kept because it is text. The digits come round again after 10,000,000 ms, a
    // little under three hours.
    return QString::number(QDateTime::currentMSecsSinceEpoch()).mid(6);
}

PurchaseSnapshot PurchaseInvoiceScreenState::snapshot() const
{
    PurchaseSnapshot s = PurchaseSnapshot::make();
    s.paymentType = m_mode;
    s.invoiceNo = invoiceNumber();
    s.items = m_cart;
    // The bare name, not m_supplierText, which may carry the phone and balance.
    s.supplierName = m_supplierName;
    s.supplierId = m_supplier ? m_supplier->id : 0;
    s.paidAmount = amountOf(m_paidText);
    // Payment data can outlast a switch from Credit back to Cash, so the mode is tested as well.
    if (isCredit() && m_paymentData)
        s.takePayment(*m_paymentData);
    return s;
}
