#include "payroll/EmployeeSalaryModel.h"

#include "payroll/PayrollColumns.h"

EmployeeSalaryModel EmployeeSalaryModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::salaries(), row);
}

QVariantMap EmployeeSalaryModel::toJson() const
{
    return Columns::row(PayrollColumns::salaries(), *this);
}

OrderedJson EmployeeSalaryModel::toUploadRow() const
{
    return Columns::payload(PayrollColumns::salaries(), *this);
}
