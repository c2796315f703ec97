#pragma once
#include "widgets/SyncStatusWidget.h"

#include <functional>

// The sync indicator of the bank accounts page: a button that starts the
// accounts' sync, then the pill of its state ("Syncing...", "Synced", "Sync Failed").
class BankSyncStatusWidget : public SyncStatusWidget {
    Q_OBJECT
public:
    explicit BankSyncStatusWidget(QWidget* parent = nullptr);
};

// The same for a bank ledger page: its button runs onSync; the pill reads
// "Syncing Ledger...", "Ledger Synced" or "Sync Failed".
class BankLedgerSyncStatusWidget : public SyncStatusWidget {
    Q_OBJECT
public:
    BankLedgerSyncStatusWidget(std::function<void()> onSync, qint64 bankId, QWidget* parent = nullptr);
    qint64 bankId() const { return m_bankId; }

private:
    qint64 m_bankId;
};
