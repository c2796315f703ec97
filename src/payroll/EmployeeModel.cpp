#include "payroll/EmployeeModel.h"

#include "payroll/PayrollColumns.h"

EmployeeModel EmployeeModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::employees(), row);
}

QVariantMap EmployeeModel::toJson() const
{
    return Columns::row(PayrollColumns::employees(), *this);
}

OrderedJson EmployeeModel::toUploadPayload() const
{
    return Columns::payload(PayrollColumns::employees(), *this);
}
