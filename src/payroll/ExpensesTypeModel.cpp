#include "payroll/ExpensesTypeModel.h"

#include "core/Fields.h"

ExpensesTypeModel ExpensesTypeModel::fromJson(const QVariantMap& row)
{
    const auto value = [&row](const char* key) { return row.value(QLatin1String(key)); };
    ExpensesTypeModel m;
    m.id = Fields::toInt64(value("id"), 0);
    m.expense = Fields::toText(value("expense"), QString());
    m.branchId = Fields::toInt64(value("branchId"), 0);
    m.serverId = Fields::toText(value("server_id"), QString());
    m.syncStatus = Fields::toText(value("sync_status"), QStringLiteral("synced"));
    m.updatedAt = Fields::toText(value("updated_at"), QString());
    return m;
}

QVariantMap ExpensesTypeModel::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("expense"), expense},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("server_id"), serverId},
            {QStringLiteral("sync_status"), syncStatus},
            {QStringLiteral("updated_at"), updatedAt}};
}

OrderedJson ExpensesTypeModel::toSyncPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("expense"), expense},
            {QStringLiteral("branchId"), QString::number(branchId)},
            {QStringLiteral("server_id"), serverId},
            {QStringLiteral("sync_status"), syncStatus},
            {QStringLiteral("updated_at"), updatedAt}};
}
