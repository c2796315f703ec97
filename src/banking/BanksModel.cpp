#include "banking/BanksModel.h"

#include "banking/BankingColumns.h"
#include "core/Fields.h"

BanksModel BanksModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::accounts(), map);
}

QVariantMap BanksModel::toMap() const
{
    return Columns::row(BankingColumns::accounts(), *this);
}

OrderedJson BanksModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::accounts(), *this);
}
