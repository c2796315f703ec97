#pragma once
#include "sales/SaleRecord.h"

// One return or exchange record (table "sales_return"): a return's SNO is the
// negated invoice number, an exchange's a number of its own.
struct SalesReturnModel : SaleRecord {
    static SalesReturnModel fromRow(const sql::RowView& row);
    static SalesReturnModel fromMap(const QVariantMap& map) { return fromRow(map); }
    OrderedJson uploadPayload() const;
};
