/*
 * Builds an expense type through the PayrollColumns list, which holds its column names and
 * fallbacks.
 */
#include "payroll/ExpensesTypeModel.h"

#include "payroll/PayrollColumns.h"

ExpensesTypeModel ExpensesTypeModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::expenseTypes(), row);
}
