#pragma once
#include "parties/CustomerLedgerModel.h"
#include "parties/CustomerModel.h"
#include "parties/SupplierLedger.h"
#include "parties/SupplierModel.h"
#include "sync/EntityColumns.h"

// The parties' tables as their sync sees them, and their push listeners.
namespace PartyColumns {

const EntityColumns<CustomerModel>& customers();
const EntityColumns<SupplierModel>& suppliers();
const EntityColumns<CustomerLedgerModel>& customerLedger();
const EntityColumns<SupplierLedger>& supplierLedger();

PushListenerConfig customersPush();
PushListenerConfig customerLedgerPush();
PushListenerConfig suppliersPush();
PushListenerConfig supplierLedgerPush();

} // namespace PartyColumns
