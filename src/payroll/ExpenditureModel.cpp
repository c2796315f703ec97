#include "payroll/ExpenditureModel.h"

#include "payroll/PayrollColumns.h"

ExpenditureModel ExpenditureModel::fromJson(const QVariantMap& row)
{
    return Columns::read(PayrollColumns::expenses(), row);
}

QVariantMap ExpenditureModel::toJson() const
{
    return Columns::row(PayrollColumns::expenses(), *this);
}

OrderedJson ExpenditureModel::toServerJson() const
{
    return Columns::payload(PayrollColumns::expenses(), *this);
}
