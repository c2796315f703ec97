#include "banking/BanksModel.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/TimeUtil.h"

BanksModel BanksModel::fromMap(const QVariantMap& map)
{
    BanksModel m;
    m.id = Fields::parseInt(map.value(QStringLiteral("id"))).value_or(0);
    m.server_id = MoneyFields::text(map, "server_id");
    m.branchId = Fields::parseInt(map.value(QStringLiteral("branchId"))).value_or(0);
    m.bank_name = MoneyFields::text(map, "bank_name");
    m.account_no = MoneyFields::text(map, "account_no");
    m.amount = Fields::toDouble(map.value(QStringLiteral("amount"))).value_or(0.0);
    m.opening_date = MoneyFields::text(map, "opening_date");
    m.is_deleted = Fields::parseInt(map.value(QStringLiteral("is_deleted")));
    m.sync_status = MoneyFields::text(map, "sync_status");
    m.updated_at = MoneyFields::text(map, "updated_at");
    return m;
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
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("bank_name"), bank_name.value_or(QString())},
            {QStringLiteral("account_no"), account_no.value_or(QString())},
            {QStringLiteral("amount"), Money::fromDouble(amount).wireOneDecimal()},
            {QStringLiteral("opening_date"), opening_date.value_or(QString())},
            {QStringLiteral("server_id"), server_id.value_or(QString())},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("is_deleted"), QString::number(is_deleted.value_or(0))}};
}
