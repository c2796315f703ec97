#include "banking/TransactionModel.h"

#include "banking/BankingColumns.h"

TransactionModel TransactionModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::transactions(), map);
}

QVariantMap TransactionModel::toMap() const
{
    return Columns::row(BankingColumns::transactions(), *this);
}

OrderedJson TransactionModel::toUploadPayload() const
{
    return Columns::payload(BankingColumns::transactions(), *this);
}
