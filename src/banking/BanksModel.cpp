#include "banking/BanksModel.h"

#include "banking/BankingColumns.h"
#include "core/Fields.h"

BanksModel BanksModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::accounts(), map);
}

QVariantMap BanksModel::toMap() const
{
    using Fields::bind;
    return {{QStringLiteral("id"), id},
            {QStringLiteral("server_id"), bind(server_id)},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("bank_name"), bind(bank_name)},
            {QStringLiteral("account_no"), bind(account_no)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("opening_date"), bind(opening_date)},
            {QStringLiteral("is_deleted"), bind(is_deleted)},
            {QStringLiteral("sync_status"), bind(sync_status)},
            {QStringLiteral("updated_at"), bind(updated_at)}};
}

OrderedJson BanksModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::accounts(), *this);
}
