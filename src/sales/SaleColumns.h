#pragma once
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sync/EntityColumns.h"

// The sales tables' pushed columns and their push listeners (keyed by SNO).
namespace SaleColumns {

const EntityColumns<SalesModel>& sales();
const EntityColumns<SalesDetailsModel>& lines();

PushListenerConfig salesPush();
PushListenerConfig linesPush();

} // namespace SaleColumns
