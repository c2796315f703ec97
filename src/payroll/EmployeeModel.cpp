#include "payroll/EmployeeModel.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

EmployeeModel EmployeeModel::fromJson(const QVariantMap& row)
{
    const auto text = [&row](const char* key) { return Fields::toText(row.value(QLatin1String(key)), QString()); };
    EmployeeModel m;
    m.id = Fields::toInt64(row.value(QStringLiteral("id")), 0);
    m.name = text("name");
    m.cnic = text("cnic");
    m.contact = text("contact");
    m.designation = text("designation");
    m.salary = Fields::toDouble(row.value(QStringLiteral("salary")), 0.0);
    m.branchId = Fields::toInt64(row.value(QStringLiteral("branchId")), 0);
    m.joiningDate = text("joining_date");
    m.status = int(Fields::toInt64(row.value(QStringLiteral("status")), 1));
    m.serverId = Fields::toText(row.value(QStringLiteral("server_id")));
    m.isDeleted = Fields::toInt64(row.value(QStringLiteral("is_deleted")));
    m.syncStatus = Fields::toText(row.value(QStringLiteral("sync_status")));
    m.updatedAt = Fields::toText(row.value(QStringLiteral("updated_at")));
    return m;
}

QVariantMap EmployeeModel::toJson() const
{
    using Fields::bind;
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("cnic"), cnic},
            {QStringLiteral("contact"), contact},
            {QStringLiteral("designation"), designation},
            {QStringLiteral("salary"), salary},
            {QStringLiteral("branchId"), branchId},
            {QStringLiteral("joining_date"), joiningDate},
            {QStringLiteral("status"), status},
            {QStringLiteral("server_id"), bind(serverId)},
            {QStringLiteral("is_deleted"), bind(isDeleted)},
            {QStringLiteral("sync_status"), bind(syncStatus)},
            {QStringLiteral("updated_at"), bind(updatedAt)}};
}

OrderedJson EmployeeModel::toUploadPayload() const
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("name"), name},
            {QStringLiteral("cnic"), cnic},
            {QStringLiteral("contact"), contact},
            {QStringLiteral("designation"), designation},
            {QStringLiteral("salary"), QString::number(salary, 'f', 2)},
            {QStringLiteral("branch_id"), QString::number(branchId)},
            {QStringLiteral("joining_date"), joiningDate},
            {QStringLiteral("status"), QString::number(status)},
            {QStringLiteral("is_deleted"), 0},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), serverId.value_or(QString())}};
}
