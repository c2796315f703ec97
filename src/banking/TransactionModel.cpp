#include "banking/TransactionModel.h"

#include "banking/BankingColumns.h"

TransactionModel TransactionModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::transactions(), map);
}

QVariantMap TransactionModel::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("entity_type"), entity_type},
            {QStringLiteral("entity_name"), entity_name},
            {QStringLiteral("cash_in"), cash_in},
            {QStringLiteral("cash_out"), cash_out},
            {QStringLiteral("date"), date},
            {QStringLiteral("shopId"), shopId},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("sync_status"), sync_status},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("server_id"), server_id}};
}

OrderedJson TransactionModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::transactions(), *this);
}
