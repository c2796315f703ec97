/*
 * Fills an account from a database or server map by the same column list its sync uses.
 */
#include "banking/BanksModel.h"

#include "banking/BankingColumns.h"
#include "core/Fields.h"

BanksModel BanksModel::fromMap(const QVariantMap& map)
{
    return Columns::read(BankingColumns::accounts(), map);
}
