#pragma once

class SyncStatusWidget;

// The supplier pages' sync indicators, over the registered controllers.
// SupplierSyncStatusWidget: its button uploads the pending suppliers; its pills
// follow the suppliers' download. SupplierLedgerSyncStatusWidget: its button
// runs the ledger's sync; while a sync runs with another status it shows the
// button in grey.
namespace SupplierSyncWidgets {
SyncStatusWidget* SupplierSyncStatusWidget();
SyncStatusWidget* SupplierLedgerSyncStatusWidget();
} // namespace SupplierSyncWidgets
