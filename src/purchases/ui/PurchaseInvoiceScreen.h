#pragma once
#include "purchases/PurchaseInvoiceScreenState.h"

#include <QWidget>

class PaymentWidget;
class PurchaseEntryRow;
class PurchaseinvWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;
class TillPartySection;

// The purchase till: "Purchase Invoice" with the supplier card (Credit | Cash,
// the supplier search, the balance and the date), the product entry, the cart
// and the totals with the paid amount, the change, the payment entry of a
// credit purchase, "Reset" and the save button.
class PurchaseInvoiceScreen : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseInvoiceScreen(QWidget* parent = nullptr);

    // The screen at its dashboard index.
    static void registerScreen();

    PurchaseInvoiceScreenState* state() const { return m_state; }
    PurchaseEntryRow* entryRow() const { return m_entry; }
    PurchaseinvWidget* saveButton() const { return m_save; }
    TillPartySection* supplierSection() const { return m_supplier; }
    // nullptr until the first line.
    QTableWidget* cartTable() const { return m_cart; }
    PaymentWidget* paymentWidget() const { return m_payment; }
    QWidget* focusTarget(PurchaseField field) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* supplierCard();
    QWidget* cartCard();
    void makeCartTable();
    QWidget* totalsCard();
    void sync();
    void syncCart();
    void syncPayment();

    PurchaseInvoiceScreenState* m_state;
    PurchaseEntryRow* m_entry;
    PurchaseinvWidget* m_save;
    TillPartySection* m_supplier = nullptr;
    QStackedWidget* m_cartPages = nullptr;
    QTableWidget* m_cart = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_net = nullptr;
    QLineEdit* m_paid = nullptr;
    QLabel* m_paidPrefix = nullptr;
    QLabel* m_change = nullptr;
    QVBoxLayout* m_paymentSlot = nullptr;
    PaymentWidget* m_payment = nullptr;
    QList<InvoiceItem> m_shownCart;
};
