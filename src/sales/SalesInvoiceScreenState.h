#pragma once
#include "banking/PaymentData.h"
#include "core/Money.h"
#include "parties/CustomerModel.h"
#include "products/ProductsModel.h"
#include "sales/SaleBooking.h"
#include "sales/SaleCart.h"
#include "sales/TillCustomer.h"
#include "sales/TillLine.h"
#include "sales/TillSuggestions.h"
#include "sales/TillTypes.h"

#include <QObject>

#include <optional>

class CustomerController;
class ProductsController;

// A sale being rung up and what the till needs to save and print it.
struct TillSale {
    SaleSnapshot sale;
    Money previousBalance;
    Money changeAmount;
};

// The till without its widgets: one sale at a time, its customer, the entry
// row with its weights and margin, the cart with its discounts and totals, the
// paid amount and the change. The screen shows the texts held here, passes
// every edit in and follows the signals (redraw, focus, notices, dialogs).
// Money is kept in cents; the cart (SaleCart) holds the lines the booking reads.
class SalesInvoiceScreenState : public QObject {
    Q_OBJECT
public:
    explicit SalesInvoiceScreenState(QObject* parent = nullptr);

    // ---- customer section ------------------------------------------------
    const QString& paymentType() const { return m_customer.paymentType(); }
    const QString& customerText() const { return m_customer.text(); }
    // The chosen customer's figures as shown; the sale takes them from the
    // chosen customer itself.
    QString balanceText() const { return m_customer.balanceText(); }
    QString customerIdText() const { return m_customer.idText(); }
    const std::optional<ChosenParty>& chosenCustomer() const { return m_customer.chosen(); }
    const TillSuggestions& customerSuggestions() const { return m_customerSuggestions; }

    // Credit (true) or Cash (false): the toggle's two buttons.
    void setCredit(bool credit);
    bool isCredit() const { return m_customer.isCredit(); }
    // nullopt: the walk-in customer.
    void handleCustomerSelection(const std::optional<CustomerModel>& customer);
    // Text that no longer names the chosen customer drops that customer.
    void editCustomerText(const QString& text);
    void clearCustomerSearch();
    void moveCustomerHighlight(int step);
    // Enter: takes the highlighted suggestion (false when none is). A
    // suggested record gone meanwhile is not taken; the suggestions are made
    // again from the list as it is now.
    bool acceptCustomerSuggestion();
    // A tap on a suggestion.
    void chooseCustomerSuggestion(int row);
    // The new customer's dialog stored this customer (its id set).
    void customerAdded(const CustomerModel& customer);
    // The dialog closed, saved or not.
    void customerDialogClosed();

    // ---- entry row ---------------------------------------------------------
    // The fields' texts as shown; edits come in through edit*().
    const QString& codeText() const { return m_codeText; }
    const QString& productText() const { return m_productText; }
    const QString& priceText() const { return m_priceText; }
    const QString& quantityText() const { return m_quantityText; }
    const QString& discountText() const { return m_discountText; }
    const QString& unitText() const { return m_unitText; }
    const QString& marginText() const { return m_marginText; }
    const std::optional<ProductsModel>& selectedProduct() const { return m_selectedProduct; }
    WeightUnit weightUnit() const { return m_weightUnit; }
    bool isWeightBased() const { return m_isWeightBased; }
    bool isAmountMode() const { return m_isAmountMode; }
    bool isLoss() const { return m_isLoss; }
    bool showMargin() const { return m_showMargin; }
    const TillSuggestions& productSuggestions() const { return m_productSuggestions; }
    // The suggestion the arrow keys highlight (-1: none).
    int highlightedIndex() const { return m_productSuggestions.highlighted(); }

    void editProductText(const QString& text);
    void clearProduct();
    void moveProductHighlight(int step);
    bool acceptProductSuggestion();
    void chooseProductSuggestion(int row);
    void handleProductSelection(const ProductsModel& product);
    // The new product's dialog stored a product under the name it was opened with.
    void productAdded(const QString& name);
    void productDialogClosed();
    // Amount entry exists for weight products that have a sale price.
    bool canToggleAmountMode() const { return m_isWeightBased && m_productRate > 0; }
    void toggleAmountMode();
    void editPrice(const QString& text);
    void editQuantity(const QString& text);
    void editDiscount(const QString& text);
    // The margin preview and, on a loss, its warning.
    void calculateTotal();
    void toggleMargin();

    // ---- cart and totals ---------------------------------------------------
    const QList<InvoiceItem>& cartItems() const { return m_cart.lines(); }
    const QString& grandDiscountText() const { return m_cart.grandDiscountText(); }
    DiscountMode discountMode() const { return m_cart.discountMode(); }
    DiscountScope discountScope() const { return m_cart.discountScope(); }
    const QString& paidText() const { return m_paidText; }
    const std::optional<PaymentData>& paymentData() const { return m_paymentData; }

    bool addItem();
    void removeItem(int index);
    void resetProductFields();
    void resetInvoice();
    Money totalAmount() const { return m_cart.totalAmount(); }
    Money totalProductDiscount() const { return m_cart.totalProductDiscount(); }
    Money grandDiscount() const { return m_cart.grandDiscount(); }
    Money netAmount() const { return m_cart.netAmount(); }
    Money changeAmount() const { return m_change; }
    // The last seven digits of the clock in milliseconds.
    static QString invoiceNumber();

    void toggleDiscountMode();
    void setDiscountMode(DiscountMode mode);
    void setDiscountScope(DiscountScope scope);
    // The grand discount field: each edit (filtered) and Enter.
    void editGrandDiscount(const QString& text);
    void grandDiscountEntered();
    void _updateGrandDiscount(const QString& text);

    void editPaid(const QString& text);
    void setPaymentData(const PaymentData& data);
    // "Required for cash payment" while a cash sale has no paid amount.
    QString paidError() const;
    // The payment check before a save: false says why and focuses Paid.
    bool _validatePayment();
    // The sale as it stands, under a key of its own.
    TillSale snapshot() const;

    // The entry row as a line would be made from it now.
    TillEntry entry() const;

signals:
    void changed();
    // A fresh sale begins: the payment entry forgets what the last one was paid by.
    void invoiceReset();
    void focusRequested(TillField field);
    // Add refused what this field holds: the cashier is put back there, its
    // text selected so that what is typed next replaces it.
    void refusedAt(TillField field);
    void notice(const TillNotice& notice);
    void addProductRequested(const QString& name);
    void addCustomerRequested(const QString& name);

private:
    void takeCustomerSuggestion(int row);
    void takeProductSuggestion(int row);
    void moreProductSuggestions(const QString& text);
    // A Paid the till filled in follows the net total; one the cashier typed
    // stays as typed. The change is worked from either.
    void paidFollowsTheTotal();
    void recomputeChange();
    void warn(TillNotice::Tone tone, const QString& text, int durationMs = 3000);
    // The entry row as a new line starts: no product, price and quantity 1, discount 0.
    void emptyEntryRow();

    ProductsController* m_products;
    CustomerController* m_customers;
    TillSuggestions m_productSuggestions;
    TillSuggestions m_customerSuggestions;
    TillCustomer m_customer;

    QString m_codeText;
    QString m_productText;
    QString m_priceText = QStringLiteral("1");
    QString m_quantityText = QStringLiteral("1");
    QString m_discountText = QStringLiteral("0");
    QString m_unitText;
    QString m_marginText;
    std::optional<ProductsModel> m_selectedProduct;
    WeightUnit m_weightUnit = WeightUnit::none;
    double m_productRate = 0;
    bool m_isWeightBased = false;
    bool m_isAmountMode = false;
    bool m_isLoss = false;
    bool m_showMargin = false;

    SaleCart m_cart;
    QString m_paidText;
    bool m_paidTyped = false; // the cashier typed the Paid shown
    std::optional<PaymentData> m_paymentData;
    Money m_change;
};
