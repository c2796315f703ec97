#include "payroll/ExpensesTypeModel.h"

#include "payroll/PayrollColumns.h"

ExpensesTypeModel ExpensesTypeModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::expenseTypes(), row);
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
    return Columns::payload(PayrollColumns::expenseTypes(), *this);
}
