#include "parties/PartyTotals.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "core/SqlSums.h"
#include "parties/CustomerController.h"
#include "parties/SupplierController.h"

namespace PartyTotals {

Money owedByCustomers()
{
    return Registry::find<CustomerController>()->owedInAll();
}

Money owedToSuppliers()
{
    return Registry::find<SupplierController>()->owedInAll();
}

} // namespace PartyTotals

PartyBalanceTotal::PartyBalanceTotal(QString table)
    : m_table(std::move(table))
{
}

Money PartyBalanceTotal::value()
{
    if (*m_sum)
        return **m_sum;
    const Money sum = Money::fromCents(
        sql::scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE is_deleted = 0").arg(sql::cents(QStringLiteral("balance")), m_table))
            .toLongLong());
    // Inside a booking the sum sees its uncommitted moves, which it adds
    // again after COMMIT: kept only outside one.
    if (!Booking::active())
        *m_sum = sum;
    return sum;
}

void PartyBalanceTotal::moveAfterCommit(Money delta)
{
    Booking::afterCommit([sum = m_sum, delta] {
        if (*sum)
            **sum += delta;
    });
}
