/*
 * Builds a supplier from a map through the suppliers columns.
 */
#include "parties/SupplierModel.h"

#include "parties/PartyColumns.h"

SupplierModel SupplierModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PartyColumns::suppliers(), map);
}
