/*
 * Builds a ledger row by reading it through the customer ledger's column list.
 */
#include "parties/CustomerLedgerModel.h"

#include "parties/PartyColumns.h"

CustomerLedgerModel CustomerLedgerModel::fromRow(const sql::RowView& row)
{
    return Columns::readRow(PartyColumns::customerLedger(), row);
}
