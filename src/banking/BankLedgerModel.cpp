#include "banking/BankLedgerModel.h"

#include "banking/BankingColumns.h"
#include "banking/Cents.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"

BankLedgerModel BankLedgerModel::fromJson(const QVariantMap& map)
{
    return Columns::read(BankingColumns::ledger(), map);
}

QVariantMap BankLedgerModel::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("server_id"), Fields::bind(server_id)},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("bank_account_id"), Fields::bind(bank_account_id)},
            {QStringLiteral("transaction_type"), transaction_type},
            {QStringLiteral("amount"), Cents::fixedText(amount, 2)},
            {QStringLiteral("balance"), Cents::fixedText(balance, 2)},
            {QStringLiteral("description"), description},
            {QStringLiteral("transaction_date"), transaction_date},
            {QStringLiteral("transaction_time"), transaction_time},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("sync_status"), sync_status},
            {QStringLiteral("updated_at"), updated_at}};
}

OrderedJson BankLedgerModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::ledger(), *this);
}

QString BankLedgerModel::orderKey() const
{
    return MoneyDates::orderKey(transaction_date, transaction_time, id);
}
