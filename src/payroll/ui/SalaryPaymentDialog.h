#pragma once
#include "payroll/SalaryPayment.h"

#include <QDialog>

class PaymentSelectionWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// The salary payment dialog: the employee, the amount (with the salary left
// unpaid), the method and a note. "Confirm Payment" books the payment and
// closes the dialog once it is committed; a refusal or a failure keeps it open
// with what was entered, and says why in a line above the buttons.
class SalaryPaymentDialog : public QDialog {
    Q_OBJECT
public:
    explicit SalaryPaymentDialog(const EmployeeModel& employee, QWidget* parent = nullptr);

    // Reads the employee again and opens the dialog over parent; says so when
    // the employee is gone. The dialog, or nullptr.
    static SalaryPaymentDialog* openFor(qint64 employeeId, QWidget* parent);

    const SalaryPayment& payment() const { return m_payment; }
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* noteField() const { return m_note; }
    QLabel* newBalanceLabel() const { return m_newBalance; }
    PaymentSelectionWidget* picker() const { return m_picker; }
    QPushButton* confirmButton() const { return m_confirm; }
    // The confirm button: true once the payment is booked.
    bool confirm();

private:
    void redrawBalance();
    // An empty reason hides the line (its room stays).
    void showFailure(const QString& why);

    SalaryPayment m_payment;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_note = nullptr;
    QWidget* m_noteRow = nullptr;
    QLabel* m_newBalance = nullptr;
    PaymentSelectionWidget* m_picker = nullptr;
    QPushButton* m_confirm = nullptr;
    QLabel* m_failure = nullptr; // "saveError": why the last Confirm was refused or failed
    bool m_running = false;
};
