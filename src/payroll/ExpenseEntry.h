#pragma once
#include "core/Result.h"
#include "payroll/ExpenditureModel.h"

#include <QList>
#include <QString>

#include <optional>

struct BanksModel;

// What the expense form holds, and recording it. One recorded expense is one
// Booking: by method the cash in hand with its cash-flow row (cash) or the
// account's balance with its "Expense Transaction" ledger row (bank), then the
// journal row and the expense row. A cheque moves no money.
struct ExpenseEntry {
    inline static const QString kCash = QStringLiteral("cash");
    inline static const QString kBank = QStringLiteral("bank");
    inline static const QString kCheque = QStringLiteral("cheque");

    struct Account {
        qint64 id = 0;
        QString name;
        QString accountNo;
    };

    QString type;
    QString amountText;
    QString givenBy;
    QString details;
    QString method = kCash;
    std::optional<Account> account; // bank only
    std::optional<QString> chequeNote;

    // The form refilled from an expense (its Edit): the method from the payment
    // text, the account whose number that text holds.
    static ExpenseEntry fromExpense(const ExpenditureModel& expense, const QList<BanksModel>& banks);
    static Account accountOf(const BanksModel& bank);

    // The payment text stored with the expense: "Cash", "Cheque: <note>", "<bank> (<account>)".
    QString paymentText() const;
    // The first failed check's message, or empty.
    QString refusal() const;
    // Records the expense and its postings once; why not, or the stored expense.
    Result<ExpenditureModel> record() const;
};
