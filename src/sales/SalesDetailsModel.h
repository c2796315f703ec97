#pragma once
#include "sales/SaleLine.h"

// One sold line (table "sales_details"); InvoiceID is its sale's SNO.
struct SalesDetailsModel : SaleLine {
    static SalesDetailsModel fromRow(const sql::RowView& row);
    static SalesDetailsModel fromMap(const QVariantMap& map) { return fromRow(map); }
    // The upload map of a sold or a returned line.
    OrderedJson uploadPayload() const;
};
