/*
 * Reads a journal row from a map through the shared columns.
 */
#include "banking/TransactionModel.h"

#include "banking/BankingColumns.h"

TransactionModel TransactionModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::transactions(), map);
}
