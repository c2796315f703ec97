#pragma once
#include "banking/BankLedgerModel.h"
#include "banking/BanksModel.h"
#include "banking/CashFlowModel.h"
#include "banking/TransactionModel.h"
#include "sync/SyncTable.h"

// The banking tables as their sync sees them, and their push listeners.
namespace BankingColumns {

const EntityColumns<BanksModel>& accounts();
const EntityColumns<BankLedgerModel>& ledger();
const EntityColumns<TransactionModel>& transactions();
const EntityColumns<CashFlowModel>& cashFlow();

// The tables' descriptions, their plans made from them.
const SyncTable& accountsTable();
const SyncTable& ledgerTable();
const SyncTable& transactionsTable();
const SyncTable& cashFlowTable();
// One record, keyed by its server id; its download is stored by the controller.
const SyncTable& cashInHandTable();

PushListenerConfig accountsPush();
// Of the rows sharing a server id, the one whose id is the pushed row's is written.
PushListenerConfig ledgerPush();
PushListenerConfig transactionsPush();

} // namespace BankingColumns
