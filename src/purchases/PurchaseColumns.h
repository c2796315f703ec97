#pragma once
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"
#include "sync/EntityColumns.h"

// The purchase tables' pushed columns and their push listeners (keyed by SNO).
namespace PurchaseColumns {

const EntityColumns<PurchaseModel>& purchases();
const EntityColumns<PurchaseDetailsModel>& lines();

PushListenerConfig purchasesPush();
PushListenerConfig linesPush();

} // namespace PurchaseColumns
