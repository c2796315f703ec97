#pragma once
#include "banking/BankLedgerModel.h"
#include "banking/CashFlowModel.h"
#include "banking/TransactionModel.h"

#include <QString>

#include <optional>

// The one way a booking moves money. Each posting runs inside the caller's
// Booking (as a savepoint; alone it is its own booking): a failure undoes the
// posting's own rows and is returned so the caller rolls back the rest.
// Balances move by deltas that SQLite applies to the stored row, and the
// cash-flow or ledger row records the balance that came back.
namespace MoneyPostings {

struct Posted {
    std::optional<double> balance; // the balance after the posting
    QString error;                 // why it failed
    bool ok() const { return error.isEmpty(); }
};

// Changes the cash in hand by the signed delta; with a row, adds it to the cash
// book with the balance after it in cash_in_hand.
Posted cash(double delta, const std::optional<CashFlowModel>& row = std::nullopt);
// Changes the live account's balance by delta and adds the ledger row with the
// balance after it; the row's amount and type stay as the writer states them.
Posted bank(qint64 accountId, double delta, const BankLedgerModel& row);
// Adds a journal row.
Posted journal(const TransactionModel& row);

} // namespace MoneyPostings
