#pragma once
#include "products/ProductsModel.h"
#include "products/UnitModel.h"
#include "sync/EntityColumns.h"

// The products' tables as their sync sees them, and their push listeners. A
// product's model, upload and merge read its own key list (ProductsModel);
// here are its pushed columns.
namespace ProductColumns {

const EntityColumns<ProductsModel>& products();
const EntityColumns<UnitModel>& units();

PushListenerConfig productsPush();
PushListenerConfig unitsPush();

} // namespace ProductColumns
