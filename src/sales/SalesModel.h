#pragma once
#include "sales/SaleRecord.h"

// One sale (table "sales"): the invoice header; its lines are SalesDetailsModel.
struct SalesModel : SaleRecord {
    bool isReturned = false;

    // From a row or a server map; isReturned is true for 1, "1" and true.
    static SalesModel fromRow(const sql::RowView& row);
    static SalesModel fromMap(const QVariantMap& map) { return fromRow(map); }
    OrderedJson uploadPayload() const;
};
