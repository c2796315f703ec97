#pragma once
#include "purchases/PurchaseLine.h"

// One line of a purchase invoice (table "purchase_details").
struct PurchaseDetailsModel : PurchaseLine {
    static PurchaseDetailsModel fromMap(const QVariantMap& map);
    // The upload's row map of a bought or a returned line.
    OrderedJson toMap() const;
};

// One returned line (table "purchase_return_details"); InvoiceID is the
// return's SNO.
struct PurchaseReturnDetailsModel : PurchaseLine {
    static PurchaseReturnDetailsModel fromMap(const QVariantMap& map);
};
