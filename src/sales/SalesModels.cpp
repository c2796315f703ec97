/*
 * Turns sales, returns and their lines into structs and upload maps. Each type names one
 * SaleColumns list for both directions, so reading and uploading cannot drift apart, and a field
 * is added in that list rather than here.
 */
#include "sales/SaleColumns.h"

SalesModel SalesModel::fromRow(const sql::RowView& row)
{
    return Columns::readRow(SaleColumns::sales(), row);
}

OrderedJson SalesModel::uploadPayload() const
{
    return Columns::payload(SaleColumns::sales(), *this);
}

SalesReturnModel SalesReturnModel::fromRow(const sql::RowView& row)
{
    return Columns::readRow(SaleColumns::returns(), row);
}

OrderedJson SalesReturnModel::uploadPayload() const
{
    return Columns::payload(SaleColumns::returns(), *this);
}

SalesDetailsModel SalesDetailsModel::fromRow(const sql::RowView& row)
{
    // Server maps arrive here too, through fromMap, so a column change affects both sources.
    return Columns::readRow(SaleColumns::lines(), row);
}

OrderedJson SalesDetailsModel::uploadPayload() const
{
    return Columns::payload(SaleColumns::lines(), *this);
}

SalesReturnDetailsModel SalesReturnDetailsModel::fromRow(const sql::RowView& row)
{
    return Columns::readRow(SaleColumns::returnLines(), row);
}

OrderedJson SalesReturnDetailsModel::uploadPayload() const
{
    return Columns::payload(SaleColumns::returnLines(), *this);
}
