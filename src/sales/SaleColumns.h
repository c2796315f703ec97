#pragma once
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnDetailsModel.h"
#include "sales/SalesReturnModel.h"
#include "sync/EntityColumns.h"

// The sales tables as their models read and upload them (keys in the order
// the server reads them), their pushed columns and their push listeners
// (keyed by SNO).
namespace SaleColumns {

const EntityColumns<SalesModel>& sales();
const EntityColumns<SalesReturnModel>& returns();
const EntityColumns<SalesDetailsModel>& lines();
const EntityColumns<SalesReturnDetailsModel>& returnLines();

PushListenerConfig salesPush();
PushListenerConfig linesPush();

} // namespace SaleColumns
