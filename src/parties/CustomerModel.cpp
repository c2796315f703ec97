/*
 * Builds a customer by reading a map through the customers' column list.
 */
#include "parties/CustomerModel.h"

#include "parties/PartyColumns.h"

CustomerModel CustomerModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PartyColumns::customers(), map);
}
