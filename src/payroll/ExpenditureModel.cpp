#include "payroll/ExpenditureModel.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"

#include <QDate>
#include <QTime>

ExpenditureModel ExpenditureModel::fromJson(const QVariantMap& row)
{
    const auto value = [&row](const char* key) { return row.value(QLatin1String(key)); };
    const auto text = [&value](const char* key) { return Fields::toText(value(key)); };
    ExpenditureModel m;
    m.id = Fields::toInt64(value("id"), 0);
    m.expense = text("expense").value_or(QString());
    m.amount = Fields::toDouble(value("amount"), 0.0);
    m.date = text("date").value_or(Constants::formatDate(QDate::currentDate()));
    m.time = text("time").value_or(Constants::formatTime(QTime::currentTime()));
    m.givenBy = text("given_by").value_or(text("givenBy").value_or(QString()));
    m.details = text("details");
    m.type = text("type");
    m.bank = text("bank");
    if (Fields::isIntegral(value("branchId")))
        m.branchId = value("branchId").toLongLong();
    else if (row.contains(QStringLiteral("branch_id")))
        m.branchId = Fields::toInt64(value("branch_id"));
    else
        m.branchId = 0;
    m.serverId = text("server_id");
    m.syncStatus = text("sync_status").value_or(QStringLiteral("pending"));
    m.isDeleted = int(Fields::toInt64(value("is_deleted"), 0));
    m.updatedAt = text("updated_at").value_or(TimeUtil::nowUtcIso());
    return m;
}

QVariantMap ExpenditureModel::toJson() const
{
    using Fields::bind;
    return {{QStringLiteral("id"), id},
            {QStringLiteral("expense"), expense},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("given_by"), givenBy},
            {QStringLiteral("details"), bind(details)},
            {QStringLiteral("type"), bind(type)},
            {QStringLiteral("bank"), bind(bank)},
            {QStringLiteral("branchId"), bind(branchId)},
            {QStringLiteral("server_id"), bind(serverId)},
            {QStringLiteral("sync_status"), syncStatus},
            {QStringLiteral("is_deleted"), isDeleted},
            {QStringLiteral("updated_at"), updatedAt}};
}

OrderedJson ExpenditureModel::toServerJson() const
{
    const auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("expense"), expense},
            {QStringLiteral("amount"), QString::number(amount, 'f', 2)},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("given_by"), givenBy},
            {QStringLiteral("details"), orNull(details)},
            {QStringLiteral("type"), orNull(type)},
            {QStringLiteral("bank"), orNull(bank)},
            {QStringLiteral("branchId"), branchId ? QJsonValue(QString::number(*branchId)) : QJsonValue()},
            {QStringLiteral("server_id"), orNull(serverId)},
            {QStringLiteral("sync_status"), syncStatus},
            {QStringLiteral("is_deleted"), QString::number(isDeleted)},
            {QStringLiteral("updated_at"), updatedAt}};
}
