#include "banking/TransactionModel.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/TimeUtil.h"

TransactionModel TransactionModel::fromMap(const QVariantMap& map)
{
    const auto integer = [&](const char* key) { return Fields::parseInt(map.value(QString::fromLatin1(key))).value_or(0); };
    const auto real = [&](const char* key) { return Fields::parseDouble(map.value(QString::fromLatin1(key))).value_or(0.0); };
    const auto str = [&](const char* key) { return MoneyFields::text(map, key, QString()); };
    TransactionModel m;
    m.id = integer("id");
    m.type = str("type");
    m.entity_type = str("entity_type");
    m.entity_name = str("entity_name");
    m.cash_in = real("cash_in");
    m.cash_out = real("cash_out");
    m.date = str("date");
    m.shopId = str("shopId");
    m.branchId = integer("branchId");
    m.is_deleted = integer("is_deleted");
    m.sync_status = MoneyFields::text(map, "sync_status", QStringLiteral("pending"));
    m.updated_at = str("updated_at");
    m.server_id = str("server_id");
    return m;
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

namespace {

// The journal sends its amounts rounded to cents with four decimals: "250.0000".
QString fourDecimals(double amount)
{
    return QString::number(Money::fromDouble(amount).toDouble(), 'f', 4);
}

} // namespace

OrderedJson TransactionModel::toUploadPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("type"), type},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("entity_type"), entity_type},
            {QStringLiteral("entity_name"), entity_name},
            {QStringLiteral("cash_in"), fourDecimals(cash_in)},
            {QStringLiteral("cash_out"), fourDecimals(cash_out)},
            {QStringLiteral("date"), date},
            {QStringLiteral("shopId"), shopId},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), server_id}};
}
