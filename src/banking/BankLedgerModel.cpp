/*
 * Fills a ledger row from a map through the shared ledger column list, and builds its sort key.
 */
#include "banking/BankLedgerModel.h"

#include "banking/BankingColumns.h"
#include "core/Money.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"

BankLedgerModel BankLedgerModel::fromJson(const QVariantMap& map)
{
    return Columns::read(BankingColumns::ledger(), map);
}

QString BankLedgerModel::orderKey() const
{
    return MoneyDates::orderKey(transaction_date, transaction_time, id);
}
