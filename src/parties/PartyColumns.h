#pragma once
#include "parties/CustomerLedgerModel.h"
#include "parties/CustomerModel.h"
#include "parties/SupplierLedger.h"
#include "parties/SupplierModel.h"
#include "sync/SyncTable.h"

// The parties' tables as their sync sees them, and their push listeners.
namespace PartyColumns {

const EntityColumns<CustomerModel>& customers();
const EntityColumns<SupplierModel>& suppliers();
const EntityColumns<CustomerLedgerModel>& customerLedger();
const EntityColumns<SupplierLedger>& supplierLedger();

// The tables' descriptions, their plans made from them.
const SyncTable& customersTable();
const SyncTable& suppliersTable();
const SyncTable& customerLedgerTable();
const SyncTable& supplierLedgerTable();

PushListenerConfig customersPush();
PushListenerConfig customerLedgerPush();
PushListenerConfig suppliersPush();
PushListenerConfig supplierLedgerPush();

} // namespace PartyColumns
