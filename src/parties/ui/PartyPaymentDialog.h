#pragma once
#include "parties/PartyPayment.h"

#include <QDialog>

class PaymentSelectionWidget;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The payment and receipt dialog of one customer or supplier. Confirm books
// the payment before the dialog closes; a refused or failed booking keeps it
// open with its amount. The customer dialog's texts are fixed English, the
// supplier's go through the translation table.
class PartyPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the party anew and opens the dialog over parent; nothing opens
    // (a red notification says why) when it is not stored.
    static PartyPaymentDialog* openFor(PartyPayment::Party party, qint64 id, QWidget* parent);

    PartyPaymentDialog(PartyPayment payment, QWidget* parent = nullptr);

    PartyPayment& payment() { return m_payment; }
    QLineEdit* amountField() const { return m_amount; }
    QPushButton* directionButton(bool isDefault) const { return isDefault ? m_defaultButton : m_otherButton; }
    PaymentSelectionWidget* picker() const { return m_picker; }
    QLabel* projectionLabel() const { return m_projection; }
    QPushButton* confirmButton() const { return m_confirm; }
    void confirm();

    // Red above zero, green below, grey at zero.
    static QColor balanceColor(Money balance);

private:
    QString text(const char* english, const char* key) const;
    void chooseDirection(bool isDefault);
    void redraw();

    PartyPayment m_payment;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_otherButton = nullptr;
    QVBoxLayout* m_pickerHolder = nullptr;
    PaymentSelectionWidget* m_picker = nullptr;
    QLabel* m_projection = nullptr;
    QPushButton* m_confirm = nullptr;
};
