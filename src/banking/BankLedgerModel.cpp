#include "banking/BankLedgerModel.h"

#include "banking/BankingColumns.h"
#include "core/Money.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"

BankLedgerModel BankLedgerModel::fromJson(const QVariantMap& map)
{
    return Columns::read(BankingColumns::ledger(), map);
}

QVariantMap BankLedgerModel::toJson() const
{
    return Columns::row(BankingColumns::ledger(), *this);
}

OrderedJson BankLedgerModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::ledger(), *this);
}

QString BankLedgerModel::orderKey() const
{
    return MoneyDates::orderKey(transaction_date, transaction_time, id);
}
