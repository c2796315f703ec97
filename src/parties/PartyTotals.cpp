#include "parties/PartyTotals.h"

#include "core/Sql.h"
#include "core/SqlSums.h"

namespace PartyTotals {
namespace {

Money balances(const QString& table)
{
    return Money::fromCents(
        sql::scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE is_deleted = 0").arg(sql::cents(QStringLiteral("balance")), table))
            .toLongLong());
}

} // namespace

Money owedByCustomers()
{
    return balances(QStringLiteral("customers"));
}

Money owedToSuppliers()
{
    return balances(QStringLiteral("suppliers"));
}

} // namespace PartyTotals
