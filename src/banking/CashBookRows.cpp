/*
 * Reads the live cash book row by row and hands on those that pass the filter, which is tested
 * here in C++ and not in the query.
 */
#include "banking/CashBookRows.h"

#include "banking/MoneyDates.h"
#include "core/Sql.h"

bool CashBookFilter::passes(const CashFlowModel& row) const
{
    if (!search.isEmpty() && !row.description.toLower().contains(search.toLower())
        && !QString::number(row.branchId).contains(search))
        return false;
    const QDate day = row.parsedDate();
    if (!day.isValid())
        return false;
    const QDateTime midnight = day.startOfDay();
    // Both bounds are strict. A start of Jan 5 10:00 gives Jan 4 10:00, so Jan 5 is the first day
    // to pass.
    if (start && !(midnight > start->addSecs(-86400)))
        return false;
    if (end && !(midnight < end->addSecs(86400)))
        return false;
    return true;
}

namespace CashBookRows {

void each(const CashBookFilter& filter, const std::function<void(const CashFlowModel&)>& fn)
{
    // The query below sorts by money_order_key, so the function has to be defined before it runs.
    MoneyDates::defineOrderKeyInSql();
    sql::each(QStringLiteral("SELECT * FROM cash_flow WHERE is_deleted = 0 ORDER BY money_order_key(date, time, id) DESC"),
              {}, [&](const sql::Row& r) {
                  const CashFlowModel row = CashFlowModel::fromJson(r);
                  if (filter.passes(row))
                      fn(row);
              });
}

} // namespace CashBookRows
