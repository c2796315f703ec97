/*
 * Binds the generic sync indicator to the sync states of two controllers found in the Registry,
 * one for the bank accounts and one for the ledgers, giving each its texts, its sync action and a
 * refresh whenever that state changes.
 */
#include "banking/ui/BankSyncStatusWidgets.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "core/Registry.h"
#include "sync/SyncState.h"

namespace {

SyncStatusWidget::Source watching(SyncState* state, std::function<void()> sync)
{
    // The state is held by plain pointer and read afresh at each call, so the controller that owns
    // it must outlive the widget.
    return {[state] { return state->isSyncing(); }, [state] { return state->syncStatus(); }, std::move(sync)};
}

SyncStatusWidget::Look bankLook(const QString& tooltip, const QString& syncing, const QString& synced)
{
    return SyncStatusWidget::Look::standard(tooltip, syncing, synced);
}

SyncState* bankState()
{
    return &Registry::find<BankController>()->syncState();
}

SyncState* ledgerState()
{
    return &Registry::find<BankLedgerController>()->syncState();
}

} // namespace

BankSyncStatusWidget::BankSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(bankState(), [] { Registry::find<BankController>()->syncWithServer(); }),
                       bankLook(QStringLiteral("Sync with server"), QStringLiteral("Syncing..."), QStringLiteral("Synced")),
                       parent)
{
    connect(bankState(), &SyncState::changed, this, &SyncStatusWidget::refresh);
}

// ledgerState() takes no bank id: the pill follows the controller's one state, and the id is only
// kept for bankId().
BankLedgerSyncStatusWidget::BankLedgerSyncStatusWidget(std::function<void()> onSync, qint64 bankId, QWidget* parent)
    : SyncStatusWidget(watching(ledgerState(), std::move(onSync)),
                       bankLook(QStringLiteral("Sync ledger with server"), QStringLiteral("Syncing Ledger..."),
                                QStringLiteral("Ledger Synced")),
                       parent)
    , m_bankId(bankId)
{
    connect(ledgerState(), &SyncState::changed, this, &SyncStatusWidget::refresh);
}
