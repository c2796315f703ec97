#include "parties/SupplierModel.h"

#include "parties/PartyColumns.h"

SupplierModel SupplierModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PartyColumns::suppliers(), map);
}

PartyFields::Pairs SupplierModel::uploadPairs() const
{
    return Columns::sent(PartyColumns::suppliers(), *this);
}

bool SupplierModel::matches(const QString& lowerQuery) const
{
    return name.toLower().contains(lowerQuery) || (phone && phone->contains(lowerQuery));
}
