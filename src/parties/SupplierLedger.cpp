#include "parties/SupplierLedger.h"

#include "core/Fields.h"

using namespace PartyFields;

SupplierLedger SupplierLedger::fromRow(const sql::RowView& row)
{
    SupplierLedger m;
    m.readShared(row, QString());
    m.supplier_id = Fields::parseInt(row.value("supplier_id"));
    m.purchase = Fields::parseDouble(row.value("purchase")).value_or(0.0);
    return m;
}

PartyFields::Pairs SupplierLedger::uploadPairs() const
{
    return sharedPayload(QStringLiteral("supplier_id"), Fields::intText(supplier_id), QStringLiteral("purchase"),
                         purchase, Fields::intText(branchId), server_id.value_or(QString()));
}
