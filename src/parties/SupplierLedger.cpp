/*
 * Builds a ledger entry from a database row through the supplierLedger columns.
 */
#include "parties/SupplierLedger.h"

#include "parties/PartyColumns.h"

using namespace PartyFields;

SupplierLedger SupplierLedger::fromRow(const sql::RowView& row)
{
    return Columns::readRow(PartyColumns::supplierLedger(), row);
}
