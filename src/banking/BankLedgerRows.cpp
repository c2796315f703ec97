/*
 * Hands one account's live ledger rows to a callback, newest first: the query picks the account
 * and the order, and passes() drops the rows outside the day bounds.
 */
#include "banking/BankLedgerRows.h"

#include "banking/MoneyDates.h"
#include "core/Sql.h"

bool BankLedgerRows::passes(const BankLedgerModel& row) const
{
    if (!from && !to)
        return true;
    // A day that doesn't parse is dropped only when a bound is set; both bounds are inclusive.
    const QDate d = MoneyDates::parseDay(row.transaction_date);
    if (!d.isValid())
        return false;
    return !(from && d < *from) && !(to && d > *to);
}

void BankLedgerRows::each(const std::function<void(const BankLedgerModel&)>& fn) const
{
    // The query below calls money_order_key, so the function has to be defined first.
    MoneyDates::defineOrderKeyInSql();
    sql::each(QStringLiteral("SELECT * FROM bank_ledger WHERE bank_account_id = ? AND is_deleted = 0 "
                             "ORDER BY money_order_key(transaction_date, transaction_time, id) DESC"),
              {accountId}, [&](const sql::Row& r) {
                  const BankLedgerModel row = BankLedgerModel::fromJson(r);
                  if (passes(row))
                      fn(row);
              });
}
