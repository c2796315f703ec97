#pragma once
#include "sales/SaleLine.h"

// One returned or exchanged line (table "sales_return_details"); InvoiceID is
// its record's SNO.
struct SalesReturnDetailsModel : SaleLine {
    static SalesReturnDetailsModel fromRow(const sql::RowView& row);
    static SalesReturnDetailsModel fromMap(const QVariantMap& map) { return fromRow(map); }
    // The upload map, as a sold line's.
    OrderedJson uploadPayload() const;
};
