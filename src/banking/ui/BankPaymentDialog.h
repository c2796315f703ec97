#pragma once
#include "banking/BankBooking.h"
#include "banking/BanksModel.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class PaymentMethodSelector;

// The payment and transfer dialog of one account: Debit (a payment out of
// the account), Credit (a receipt), or a transfer to another account. It
// books before it closes; a refusal or a failure keeps it open with its input.
class BankPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // The account as read now; the others of the branch are the targets.
    BankPaymentDialog(const BanksModel& account, const QList<BanksModel>& others, QWidget* parent = nullptr);

    BankBooking::Request request() const;
    bool isDebit() const { return m_debit; }
    void setDebit(bool debit);
    QLineEdit* amountField() const { return m_amount; }
    PaymentMethodSelector* selector() const { return m_selector; }
    QLabel* previewLabel() const { return m_preview; }
    QWidget* directionSwitch() const { return m_switch; }
    QPushButton* confirmButton() const { return m_confirm; }
    // The last refusal or failure shown, empty after a booking.
    QString lastMessage() const { return m_message; }

    // Books the request; closes with accept() when it is booked, else stays open
    // with the entry and says why.
    void confirm();

    // Opens the dialog for the account with that id, or says why it can't.
    static void openFor(qint64 accountId, QWidget* parent);

private:
    void refresh();

    BanksModel m_account;
    bool m_debit = true;
    bool m_touched = false;
    QLineEdit* m_amount;
    PaymentMethodSelector* m_selector;
    QWidget* m_switch;
    QPushButton* m_debitButton;
    QPushButton* m_creditButton;
    QLabel* m_noTarget;
    QLabel* m_preview;
    QPushButton* m_confirm;
    QString m_message;
};
