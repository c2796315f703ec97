/*
 * Converts purchase records from row maps and into the upload's maps. Both directions of a record
 * use the same column list from PurchaseColumns, so a change to a list alters reading and
 * uploading together; for return lines only the reading is defined here.
 */
#include "purchases/PurchaseColumns.h"

PurchaseModel PurchaseModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PurchaseColumns::purchases(), map);
}

OrderedJson PurchaseModel::toMap() const
{
    return Columns::payload(PurchaseColumns::purchases(), *this);
}

PurchaseReturnModel PurchaseReturnModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PurchaseColumns::returns(), map);
}

OrderedJson PurchaseReturnModel::toMap() const
{
    return Columns::payload(PurchaseColumns::returns(), *this);
}

PurchaseDetailsModel PurchaseDetailsModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PurchaseColumns::lines(), map);
}

OrderedJson PurchaseDetailsModel::toMap() const
{
    return Columns::payload(PurchaseColumns::lines(), *this);
}

PurchaseReturnDetailsModel PurchaseReturnDetailsModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PurchaseColumns::returnLines(), map);
}
