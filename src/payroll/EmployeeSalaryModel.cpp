/*
 * Builds a salary payment from a row through the shared PayrollColumns mapping.
 */
#include "payroll/EmployeeSalaryModel.h"

#include "payroll/PayrollColumns.h"

EmployeeSalaryModel EmployeeSalaryModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::salaries(), row);
}
