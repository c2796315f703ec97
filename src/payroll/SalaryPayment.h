#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "payroll/EmployeeModel.h"

#include <QString>

#include <optional>

// The state and the booking of the salary payment dialog. One confirmed
// payment is one Booking: the salary row and, by method, the cash in hand
// with its cash-flow row (cash) or the bank balance, its "salary_payment"
// ledger row and the journal row (online transfer); a cheque writes the
// salary row only. The rows of one payment share one server_id.
class SalaryPayment {
public:
    inline static const QString kCash = QStringLiteral("cash");
    inline static const QString kCheque = QStringLiteral("cheque");
    inline static const QString kOnline = QStringLiteral("onlineTransfer");

    struct Bank {
        qint64 id = 0;
        QString name;
        QString accountNo;
    };

    explicit SalaryPayment(EmployeeModel employee);

    const EmployeeModel& employee() const { return m_employee; }
    const QString& amountText() const { return m_amount; }
    // Also recomputes the new balance (the salary less the amount).
    void setAmountText(const QString& text);
    // Nothing until the amount was edited.
    const std::optional<Money>& newBalance() const { return m_newBalance; }

    const QString& note() const { return m_note; }
    void setNote(const QString& note) { m_note = note; }
    // The payment selector's report: the method, the bank (online only) and the
    // cheque text, which becomes the note for a cheque.
    void setMethod(const QString& method, std::optional<Bank> bank = std::nullopt,
                   std::optional<QString> chequeText = std::nullopt);
    const QString& method() const { return m_method; }
    const std::optional<Bank>& bank() const { return m_bank; }
    bool noteShown() const { return m_method != kCheque; }

    // Why the payment can't be booked as entered; empty when it can.
    QString refusal() const;
    // Books once: "Salary payment processed successfully", or why nothing was
    // written. Later calls write nothing and answer the same.
    Result<QString> confirm();
    bool booked() const { return m_booked; }

private:
    EmployeeModel m_employee;
    QString m_amount;
    std::optional<Money> m_newBalance;
    QString m_note = QStringLiteral("Salary Payment");
    QString m_method = kCash;
    std::optional<Bank> m_bank;
    bool m_booked = false;
};
