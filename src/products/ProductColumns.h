#pragma once
#include "products/ProductLedgerModel.h"
#include "products/ProductsModel.h"
#include "products/UnitModel.h"
#include "sync/SyncTable.h"

// The products' tables as their models, writes and sync see them, and their
// push listeners.
namespace ProductColumns {

const EntityColumns<ProductsModel>& products();
const EntityColumns<UnitModel>& units();
// What the product ledger sends and merges; ProductLedgerModel reads its rows.
const EntityColumns<ProductLedgerModel>& ledger();

// The tables' descriptions, their plans made from them.
const SyncTable& productsTable();
const SyncTable& unitsTable();
// Its rows are keyed by sno.
const SyncTable& ledgerTable();

PushListenerConfig productsPush();
PushListenerConfig unitsPush();

} // namespace ProductColumns
