/*
 * Gives the totals of the sales and returns lists, as SQL for whole lists and in C++ for one
 * record.
 */
#include "sales/SaleListSums.h"

#include "core/SqlSums.h"

SaleListSums SaleListSums::sales()
{
    return {QStringLiteral("NetAmount"), sql::unpaid(), true};
}

SaleListSums SaleListSums::returns()
{
    // Must agree with ReturnRecord::refunded: an exchange with net 500 and Balance 200 adds 0 to
    // the amount and -300 to the refunds.
    return {QStringLiteral("CASE WHEN SNO > 0 THEN 0 ELSE NetAmount END"),
            QStringLiteral("CASE WHEN SNO > 0 THEN COALESCE(Balance, 0) - COALESCE(NetAmount, 0) ELSE Paid END"), false};
}

namespace ReturnRecord {

bool isExchange(const SalesReturnModel& record)
{
    return record.SNO.value_or(0) > 0;
}

Money refunded(const SalesReturnModel& record)
{
    if (isExchange(record))
        return Money::fromDouble(record.Balance) - Money::fromDouble(record.NetAmount);
    return Money::fromDouble(record.Paid);
}

} // namespace ReturnRecord
