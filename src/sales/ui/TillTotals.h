#pragma once
#include <QWidget>

class PaymentWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class SaleInvWidget;
class SalesInvoiceScreenState;

// The till's totals and payment card: Subtotal, Product Discount, the Grand
// Discount field, Net Total, Paid with the change; the payment panel of a
// credit sale; Reset and the save bar.
class TillTotals : public QWidget {
    Q_OBJECT
public:
    TillTotals(SalesInvoiceScreenState* state, QWidget* parent);

    void sync();
    QLineEdit* grandDiscountField() const { return m_grand; }
    QLineEdit* paidField() const { return m_paid; }
    QLabel* changeLabel() const { return m_change; }
    QLabel* paidError() const { return m_paidError; }
    PaymentWidget* paymentWidget() const { return m_payment; }
    QPushButton* resetButton() const { return m_reset; }
    SaleInvWidget* saveBar() const { return m_bar; }

private:
    QLabel* amountColumn(const QString& label, const QColor& color, QWidget* parent);

    SalesInvoiceScreenState* m_state;
    QLabel* m_subtotal;
    QLabel* m_productDiscount;
    QLineEdit* m_grand;
    QLabel* m_grandSuffix;
    QLabel* m_net;
    QLineEdit* m_paid;
    QLabel* m_paidPrefix;
    QLabel* m_paidError;
    QLabel* m_change;
    PaymentWidget* m_payment;
    QPushButton* m_reset;
    SaleInvWidget* m_bar;
    QWidget* m_columns;
};
