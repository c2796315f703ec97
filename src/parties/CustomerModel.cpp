#include "parties/CustomerModel.h"

#include "parties/PartyColumns.h"

CustomerModel CustomerModel::fromMap(const QVariantMap& map)
{
    return Columns::read(PartyColumns::customers(), map);
}

PartyFields::Pairs CustomerModel::uploadPairs() const
{
    return Columns::sent(PartyColumns::customers(), *this);
}

bool CustomerModel::matches(const QString& lowerQuery) const
{
    return (name && name->toLower().contains(lowerQuery)) || (phone && phone->contains(lowerQuery));
}
