#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

#include <optional>

// The booking of the bank payment and transfer dialog. A payment (Debit, money
// out of the account and into the till) or a receipt (Credit) books the cash
// step, the ledger row and the balance; a transfer books only the two accounts
// and the "Bank To Bank" journal row, all as one booking. A failed booking is
// not retried here: SQLite already waits out a busy database, and a retry would
// hold the window; the dialog keeps the entry for the staff to confirm again.
namespace BankBooking {

inline const QString kCash = QStringLiteral("Cash");
inline const QString kCheque = QStringLiteral("Cheque");
inline const QString kTransfer = QStringLiteral("Bank Transfer");

struct Request {
    qint64 accountId = 0;
    bool debit = true;
    QString method = kCash; // kCash, kCheque or kTransfer
    QString chequeDetails;
    QString amountText;
    std::optional<qint64> targetId; // the account a transfer goes to
};

// The refusal of the confirm button, checked against the stored balances;
// empty when the request may be booked.
QString refusal(const Request& request);

// Books the request: "Transfer completed" or "Transaction completed", or the
// refusal, or "Transaction failed: " and the reason. Nothing is written unless
// it succeeds.
Result<QString> process(const Request& request);

// The balance the dialog previews.
Money preview(Money balance, const Request& request);

} // namespace BankBooking
