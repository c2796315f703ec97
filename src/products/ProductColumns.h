#pragma once
#include "products/ProductsModel.h"
#include "products/UnitModel.h"
#include "sync/EntityColumns.h"

// The products' tables as their models, writes and sync see them, and their
// push listeners.
namespace ProductColumns {

const EntityColumns<ProductsModel>& products();
const EntityColumns<UnitModel>& units();

PushListenerConfig productsPush();
PushListenerConfig unitsPush();

} // namespace ProductColumns
