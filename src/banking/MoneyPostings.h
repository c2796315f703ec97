#pragma once
#include "banking/BankLedgerModel.h"
#include "banking/CashFlowModel.h"
#include "banking/TransactionModel.h"
#include "core/Money.h"
#include "core/Result.h"

#include <optional>

// The one way a booking moves money. Each posting runs inside the caller's
// Booking (as a savepoint; alone it is its own booking): a failure undoes the
// posting's own rows and returns the reason, so the caller rolls back the rest.
// Balances move by deltas that SQLite applies to the stored row, and the
// cash-flow or ledger row records the balance that came back.
namespace MoneyPostings {

// Changes the cash in hand by the signed delta; with a row, adds it to the cash
// book with the balance after it in cash_in_hand. The balance after it.
Result<Money> cash(Money delta, const std::optional<CashFlowModel>& row = std::nullopt);
// Changes the live account's balance by delta and adds the ledger row with the
// balance after it; the row's amount and type stay as the writer states them.
Result<Money> bank(qint64 accountId, Money delta, const BankLedgerModel& row);
// Adds a journal row.
Outcome journal(const TransactionModel& row);

} // namespace MoneyPostings
