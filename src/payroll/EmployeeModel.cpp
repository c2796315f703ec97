/*
 * Builds an employee from a row through the shared PayrollColumns mapping.
 */
#include "payroll/EmployeeModel.h"

#include "payroll/PayrollColumns.h"

EmployeeModel EmployeeModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::employees(), row);
}
