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
// the limit is refused.
template <class Parties, class Ledgers, class Row>
Result<double> post(qint64 id, double delta, Row row, void (*own)(Row&, qint64))
{
    double after = 0.0;
    const Outcome booked = Booking::run([&]() -> Outcome {
        if (const QString why = NumberInput::refusal(Money::fromDouble(delta)); !why.isEmpty())
            return Failure{why};
        const Result<double> balance = Registry::find<Parties>()->changeBalance(id, delta);
        if (!balance)
            return Failure{balance.error()};
        if (const QString why = NumberInput::refusal(Money::fromDouble(*balance), QStringLiteral("Balance")); !why.isEmpty())
            return Failure{why};
        own(row, id);
        row.balance = *balance;
        after = *balance;
        return Registry::find<Ledgers>()->addLedger(row);
    });
    if (!booked)
        return Failure{booked.error()};
    return after;
}

} // namespace

Result<double> customer(qint64 id, double delta, const CustomerLedgerModel& row)
{
    return post<CustomerController, CustomerLedgerController>(
        id, delta, row, +[](CustomerLedgerModel& r, qint64 party) { r.customer_id = party; });
}

Result<double> supplier(qint64 id, double delta, const SupplierLedger& row)
{
    return post<SupplierController, SupplierLedgerController>(
        id, delta, row, +[](SupplierLedger& r, qint64 party) { r.supplier_id = party; });
}

} // namespace PartyPostings
