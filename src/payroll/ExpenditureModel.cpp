/*
 * Builds an expense from a row through the shared PayrollColumns mapping.
 */
#include "payroll/ExpenditureModel.h"

#include "payroll/PayrollColumns.h"

ExpenditureModel ExpenditureModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::expenses(), row);
}
