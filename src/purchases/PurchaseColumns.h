#pragma once
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"
#include "sync/EntityColumns.h"

// The purchase tables as their models read and upload them (keys in the
// order the server reads them), their pushed columns and their push
// listeners (keyed by SNO). A value is read under its column's name or its
// other name ("branch_id", "isDeleted", "syncStatus", "updatedAt", "serverId").
namespace PurchaseColumns {

const EntityColumns<PurchaseModel>& purchases();
const EntityColumns<PurchaseReturnModel>& returns();
const EntityColumns<PurchaseDetailsModel>& lines();
const EntityColumns<PurchaseReturnDetailsModel>& returnLines();

PushListenerConfig purchasesPush();
PushListenerConfig linesPush();

} // namespace PurchaseColumns
