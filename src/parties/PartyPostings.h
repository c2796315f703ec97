#pragma once
#include "core/Money.h"
#include "core/Result.h"
#include "parties/CustomerLedgerModel.h"
#include "parties/SupplierLedger.h"

// The one way a booking moves a party's balance. Each posting runs inside the
// caller's Booking (as a savepoint; alone it is its own booking): the stored
// balance moves by the signed delta in SQL and the ledger row records the
// balance after it; a failure undoes both and returns the reason, so the
// caller rolls back the rest.
namespace PartyPostings {

// delta raises what the customer owes (a sale) or lowers it (a payment). The
// balance after it.
Result<Money> customer(qint64 id, Money delta, const CustomerLedgerModel& row);
// delta raises what the shop owes the supplier (a purchase) or lowers it.
Result<Money> supplier(qint64 id, Money delta, const SupplierLedger& row);

} // namespace PartyPostings
