#include "core/Fields.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnDetailsModel.h"
#include "sales/SalesReturnModel.h"

SalesModel SalesModel::fromRow(const sql::RowView& row)
{
    SalesModel m;
    m.readFrom(row);
    m.isReturned = Fields::toBool(row.value("isReturned"));
    return m;
}

OrderedJson SalesModel::uploadPayload() const
{
    OrderedJson payload = headerPayload();
    payload.add(QStringLiteral("isReturned"), isReturned ? QStringLiteral("1") : QStringLiteral("0"));
    return payload;
}

SalesReturnModel SalesReturnModel::fromRow(const sql::RowView& row)
{
    SalesReturnModel m;
    m.readFrom(row);
    return m;
}

SalesDetailsModel SalesDetailsModel::fromRow(const sql::RowView& row)
{
    SalesDetailsModel m;
    m.readFrom(row);
    return m;
}

SalesReturnDetailsModel SalesReturnDetailsModel::fromRow(const sql::RowView& row)
{
    SalesReturnDetailsModel m;
    m.readFrom(row);
    return m;
}
