#pragma once
#include "purchases/PurchaseHeader.h"

// One purchase invoice (table "purchases"); its lines are PurchaseDetailsModel.
struct PurchaseModel : PurchaseHeader {
    // Local only: a return was made from this invoice. Never uploaded nor
    // downloaded.
    bool isReturned = false;

    // isReturned is true only for the number 1 under "isReturned".
    static PurchaseModel fromMap(const QVariantMap& map);
    // The upload's row map, keys in the order the server reads them.
    OrderedJson toMap() const;
};

// One purchase return (table "purchase_return"), SNO = -(invoice number); its
// date is stored under "date".
struct PurchaseReturnModel : PurchaseHeader {
    // Date read from "Date", then "date".
    static PurchaseReturnModel fromMap(const QVariantMap& map);
    OrderedJson toMap() const;
};
