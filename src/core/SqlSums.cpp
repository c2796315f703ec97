/*
 * Writes the SQL expressions for money sums, counting a NULL amount as 0.
 */
#include "core/SqlSums.h"

namespace sql {

QString cents(const QString& expression)
{
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 100) AS INTEGER)").arg(expression);
}

// MAX with two arguments works within one row, not as an aggregate: 100 net with 120 paid gives 0.
QString unpaid()
{
    return QStringLiteral("MAX(COALESCE(NetAmount, 0) - COALESCE(Paid, 0), 0)");
}

} // namespace sql
