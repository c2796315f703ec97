#pragma once
#include "purchases/PurchaseHeaders.h"
#include "purchases/PurchaseModel.h"

// The purchase returns (table "purchase_return"; SNO = -invoice number, date
// "yyyy-MM-dd" under "date"). Registered by their first user.
//
//   Result<PurchaseReturnModel> addPurchase(const PurchaseReturnModel&)
//   std::optional<PurchaseReturnModel> getPurchaseById(qint64 returnNo)
//   signal rowsChanged()
class PurchaseReturnController : public PurchaseHeaders<PurchaseReturnModel> {
public:
    explicit PurchaseReturnController(QObject* parent = nullptr);
};
