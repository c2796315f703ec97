#pragma once
#include "widgets/SyncStatusWidget.h"

// The suppliers page's indicator: its button uploads the pending suppliers
// (which changes no sync state); its pills follow the suppliers' download.
class SupplierSyncStatusWidget : public SyncStatusWidget {
    Q_OBJECT
public:
    explicit SupplierSyncStatusWidget(QWidget* parent = nullptr);
    static Look look();
};

// The supplier ledger page's indicator: its button runs the ledger's sync;
// while a sync runs with another status it shows the button in grey.
class SupplierLedgerSyncStatusWidget : public SyncStatusWidget {
    Q_OBJECT
public:
    explicit SupplierLedgerSyncStatusWidget(QWidget* parent = nullptr);
    static Look look();
};
