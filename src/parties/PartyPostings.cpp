#include "parties/PartyPostings.h"

#include "core/Booking.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

#include <optional>

namespace PartyPostings {
namespace {

// Moves the balance, then adds the row with the balance after it, as one
// booking (a savepoint inside the caller's). An amount or a balance beyond
// the limit is refused. The stored columns are REAL: the delta and the
// balance cross to doubles here, once.
template <class Parties, class Ledgers, class Row>
Result<Money> post(qint64 id, Money delta, Row row, void (*own)(Row&, qint64))
{
    Money after;
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (const QString why = NumberInput::refusal(delta); !why.isEmpty())
            return Failure{why};
        const Result<double> balance = Registry::find<Parties>()->changeBalance(id, delta.toDouble());
        if (!balance)
            return Failure{balance.error()};
        after = Money::fromDouble(*balance);
        if (const QString why = NumberInput::refusal(after, QStringLiteral("Balance")); !why.isEmpty())
            return Failure{why};
        own(row, id);
        row.balance = *balance;
        return Registry::find<Ledgers>()->addLedger(row);
    });
    if (!booked)
        return Failure{booked.error()};
    return after;
}

} // namespace

Result<Money> customer(qint64 id, Money delta, const CustomerLedgerModel& row)
{
    return post<CustomerController, CustomerLedgerController>(
        id, delta, row, +[](CustomerLedgerModel& r, qint64 party) { r.customer_id = party; });
}

Result<Money> supplier(qint64 id, Money delta, const SupplierLedger& row)
{
    return post<SupplierController, SupplierLedgerController>(
        id, delta, row, +[](SupplierLedger& r, qint64 party) { r.supplier_id = party; });
}

} // namespace PartyPostings
