/*
 * Builds a unit from a database row through the shared column definitions.
 */
#include "products/UnitModel.h"

#include "products/ProductColumns.h"

UnitModel UnitModel::fromMap(const QVariantMap& map)
{
    return Columns::read(ProductColumns::units(), map);
}
