#pragma once
#include "banking/PaymentData.h"
#include "core/InvoiceTotals.h"
#include "core/Money.h"
#include "parties/ChosenParty.h"
#include "parties/SupplierModel.h"
#include "products/ProductLookup.h"
#include "products/ProductsModel.h"
#include "purchases/PurchaseBooking.h"

#include <QObject>

#include <optional>
#include <vector>

class ProductsController;
class SupplierController;

// The fields of the purchase till that take the focus.
enum class PurchaseField { Supplier, Product, UnitPrice, SalePrice, Quantity, Add, Paid };

// One option under the product field: the product's id and what the row
// shows, copied when the options are made.
struct ProductOption {
    qint64 id = 0;
    QString name;
    std::optional<qint64> code;
    std::optional<double> purchasePrice;
};

// One option under the supplier field.
struct SupplierOption {
    qint64 id = 0;
    QString name;
    QString phone;
    double balance = 0;
};

// The options under one of the till's search fields, or the single "Add New: "
// option when no product matched; the highlight wraps both ways. They hold
// copies, never positions: a change of the stored rows while they are shown
// moves nothing, and choosing reads the row again by its id.
template <typename Row>
struct PurchaseOptions {
    std::vector<Row> rows;
    QString typed;  // the text they were made for
    QString addNew; // the text typed, when the only option makes a new product
    int highlighted = -1;

    int count() const { return addNew.isEmpty() ? int(rows.size()) : 1; }
    bool isEmpty() const { return count() == 0; }
    bool isAddNew() const { return !addNew.isEmpty(); }
    // The row shown at i; nullptr for the "Add New: " option and out of range.
    const Row* at(int i) const { return i >= 0 && i < int(rows.size()) ? &rows[size_t(i)] : nullptr; }
    void move(int step)
    {
        if (const int n = count(); n > 0)
            highlighted = ((highlighted + step) % n + n) % n;
    }
    void clear() { *this = {}; }
};

// The purchase till without its widgets: the mode and supplier, the product
// entry with its margins, the cart and its totals, the paid amount and the
// change. The screen shows the texts held here, passes every edit in and
// follows the signals (redraw, focus, refusals, the new-product dialog).
class PurchaseInvoiceScreenState : public QObject {
    Q_OBJECT
public:
    static inline const QString addNewPrefix = QStringLiteral("Add New: ");
    static inline const QString cashSupplier = QStringLiteral("Cash Supplier");

    explicit PurchaseInvoiceScreenState(QObject* parent = nullptr);

    // ---- supplier ----------------------------------------------------------
    const QString& mode() const { return m_mode; }
    // The name the purchase goes under: the chosen supplier's, or the text typed.
    const QString& supplierName() const { return m_supplierName; }
    const QString& supplierText() const { return m_supplierText; } // what the supplier field shows
    QString balanceText() const;
    // The supplier chosen from the options, as it was when chosen.
    const std::optional<ChosenParty>& chosenSupplier() const { return m_supplier; }
    const PurchaseOptions<SupplierOption>& supplierOptions() const { return m_supplierOptions; }

    bool isCredit() const { return m_mode == QLatin1String("Credit"); }
    void setCredit(bool credit);
    // Typing in the credit supplier field: a name or phone to look for. It
    // forgets a supplier chosen before.
    void editSupplierText(const QString& text);
    void moveSupplierHighlight(int step);
    // Enter: the highlighted supplier (false when no options are shown).
    bool acceptSupplierOption();
    // The supplier of that option as stored now; one gone meanwhile is not
    // chosen and the options are made again.
    void chooseSupplierOption(int row);
    // nullopt: the cash supplier.
    void handleSupplierSelection(const std::optional<SupplierModel>& supplier);

    // ---- product entry -----------------------------------------------------
    // The screen is 800 px wide or more: the entry row's arrangement.
    bool wide() const { return m_wide; }
    void setWide(bool wide) { m_wide = wide; }
    // The fields' texts as shown; edits come in through edit*().
    const QString& codeText() const { return m_codeText; }
    const QString& productText() const { return m_productText; }
    const QString& unitPriceText() const { return m_unitPriceText; }
    const QString& salePriceText() const { return m_salePriceText; }
    const QString& marginValueText() const { return m_marginValueText; }
    const QString& marginPercentText() const { return m_marginPercentText; }
    const QString& quantityText() const { return m_quantityText; }
    const QString& discountText() const { return m_discountText; }
    const std::optional<ProductsModel>& chosenProduct() const { return m_chosenProduct; }
    const PurchaseOptions<ProductOption>& productOptions() const { return m_productOptions; }

    void editProductText(const QString& text);
    void moveProductHighlight(int step);
    // Enter: the highlighted option (false when none is); in the narrow
    // arrangement a field with text hands the focus to the unit price.
    bool acceptProductOption();
    // A tap on an option.
    void chooseProductOption(int row);
    // The option at row: the product as stored now, or the new product's
    // dialog. A product gone meanwhile is not chosen; the options are made again.
    void handleProductSelection(int row);
    void selectProduct(const ProductsModel& product);
    void clearProduct();
    // The quick add stored this product: chosen at once.
    void productAdded(const ProductsModel& stored);
    void productDialogClosed();
    void editUnitPrice(const QString& text) { m_unitPriceText = text; emit changed(); }
    void editSalePrice(const QString& text);
    void editQuantity(const QString& text) { m_quantityText = text; emit changed(); }
    void _calculateMargin();

    // ---- cart and totals ---------------------------------------------------
    const QList<InvoiceItem>& cart() const { return m_cart; }
    // What the Paid field shows: on credit the amount typed; a cash purchase
    // is paid in full, with what its lines take out of the cash in hand.
    QString paidText() const;
    const std::optional<PaymentData>& paymentData() const { return m_paymentData; }

    // The entry as a cart line; refused (with the notice) without a chosen
    // product, with a quantity not above 0, a negative price, or a total that
    // takes the line or the invoice beyond the largest amount.
    bool addItem();
    void removeItem(int index);
    void resetInvoice();
    Money totalAmount() const { return InvoiceTotals::of(m_cart).gross; }
    Money netAmount() const { return InvoiceTotals::of(m_cart).net(); }
    Money paid() const;
    // Paid less the net total; it follows the paid amount and the cart.
    Money change() const { return paid() - netAmount(); }
    void editPaid(const QString& text);
    void setPaymentData(const PaymentData& data);
    // The purchase as it stands, under a key of its own.
    PurchaseSnapshot snapshot() const;
    // The last seven digits of the clock in milliseconds.
    static QString invoiceNumber();

signals:
    void changed();
    void focusRequested(PurchaseField field);
    // Add refused what this field holds: the notice says why, and the staff
    // are put back in the field with its text selected.
    void refused(const QString& why, PurchaseField field);
    void addProductRequested(const QString& name);

private:
    InvoiceItem entryLine() const;
    // The field that holds what the booking refuses of the line.
    static PurchaseField fieldToMend(const InvoiceItem& line);
    // The entry as a new line starts: no product, unit price and quantity 1, the rest 0.
    void emptyEntry();
    void focus(PurchaseField field) { emit focusRequested(field); }

    void takeProductOptions(int limit, bool bounded);
    void addProductOption(const ProductsModel& product);

    // "Add New: " when nothing matched once the search has ended.
    void offerToAdd();
    // A whole item code's product, put first (its rowid; 0 none).
    qint64 m_exactRowid = 0;

    QString m_mode = QStringLiteral("Cash");
    QString m_supplierName = cashSupplier;
    QString m_supplierText = cashSupplier;
    std::optional<ChosenParty> m_supplier;
    ProductsController* m_products;
    SupplierController* m_suppliers;
    ProductLookup::Search m_productSearch;
    PurchaseOptions<SupplierOption> m_supplierOptions;
    PurchaseOptions<ProductOption> m_productOptions;

    bool m_wide = true;
    QString m_codeText;
    QString m_productText;
    QString m_unitPriceText = QStringLiteral("1");
    QString m_salePriceText = QStringLiteral("0");
    QString m_marginValueText = QStringLiteral("0");
    QString m_marginPercentText = QStringLiteral("0");
    QString m_quantityText = QStringLiteral("1");
    QString m_discountText = QStringLiteral("0");
    std::optional<ProductsModel> m_chosenProduct;

    QList<InvoiceItem> m_cart;
    QString m_paidText;
    std::optional<PaymentData> m_paymentData;
};
