#include "payroll/EmployeeSalaryModel.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

EmployeeSalaryModel EmployeeSalaryModel::fromJson(const QVariantMap& row)
{
    const auto value = [&row](const char* key) { return row.value(QLatin1String(key)); };
    EmployeeSalaryModel m;
    m.id = Fields::toInt64(value("id"), 0);
    m.employee_id = Fields::toInt64(value("employee_id"), 0);
    m.amount = Fields::toDouble(value("amount"), 0.0);
    m.paid_on = Fields::toText(value("paid_on"), QString());
    m.payment_type = Fields::toText(value("payment_type"), QStringLiteral("cash"));
    m.bank_info = Fields::toText(value("bank_info"));
    m.notes = Fields::toText(value("notes"));
    m.date = Fields::toText(value("date"));
    m.time = Fields::toText(value("time"));
    m.branchId = Fields::toInt64(value("branchId"), 0);
    m.server_id = Fields::toText(value("server_id"));
    m.is_deleted = Fields::toInt64(value("is_deleted"), 0);
    m.sync_status = Fields::toText(value("sync_status"), QStringLiteral("pending"));
    m.updated_at = Fields::toText(value("updated_at")).value_or(TimeUtil::nowLocalIso());
    return m;
}

QVariantMap EmployeeSalaryModel::toJson() const
{
    using Fields::bind;
    return {{QStringLiteral("id"), id},
            {QStringLiteral("employee_id"), employee_id},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("paid_on"), paid_on},
            {QStringLiteral("payment_type"), payment_type},
            {QStringLiteral("bank_info"), bind(bank_info)},
            {QStringLiteral("notes"), bind(notes)},
            {QStringLiteral("date"), bind(date)},
            {QStringLiteral("time"), bind(time)},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("server_id"), bind(server_id)},
            {QStringLiteral("is_deleted"), bind(is_deleted)},
            {QStringLiteral("sync_status"), sync_status},
            {QStringLiteral("updated_at"), updated_at}};
}

OrderedJson EmployeeSalaryModel::toUploadRow() const
{
    const auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("employee_id"), QString::number(employee_id)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("paid_on"), paid_on},
            {QStringLiteral("payment_type"), payment_type},
            {QStringLiteral("bank_info"), bank_info.value_or(payment_type)},
            {QStringLiteral("notes"), notes.value_or(QString())},
            {QStringLiteral("date"), orNull(date)},
            {QStringLiteral("time"), orNull(time)},
            {QStringLiteral("branch_id"), QString::number(branchId)},
            {QStringLiteral("is_deleted"), is_deleted.value_or(0)},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), server_id.value_or(QString())}};
}
