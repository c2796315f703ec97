#pragma once
#include "parties/PartyFields.h"

#include "parties/PartyLedgerRow.h"


// One row of a supplier's account (table "supplier_ledger"). Kinds: the
// translations of "initial" and "updated", "Purchase", "Purchase Return",
// "Payment" (money to the supplier), "Receipt" (money from the supplier).
struct SupplierLedger : PartyLedgerRow {
    std::optional<qint64> supplier_id;
    double purchase = 0.0;

    static SupplierLedger fromRow(const sql::RowView& row);
    static SupplierLedger fromMap(const QVariantMap& map) { return fromRow(map); }
};
