#include "banking/ui/BankSyncStatusWidgets.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "core/Registry.h"
#include "sync/SyncState.h"
#include "widgets/Theme.h"

namespace {

SyncStatusWidget::Source watching(SyncState* state, std::function<void()> sync)
{
    return {[state] { return state->isSyncing(); }, [state] { return state->syncStatus(); }, std::move(sync)};
}

SyncStatusWidget::Look bankLook(const QString& tooltip, const QString& syncing, const QString& synced)
{
    SyncStatusWidget::Look look;
    look.tooltip = tooltip;
    look.buttonColor = Theme::info;
    look.syncingText = syncing;
    look.syncedText = synced;
    look.failedText = QStringLiteral("Sync Failed");
    look.syncingColor = Theme::info;
    look.syncedColor = Theme::success;
    look.failedColor = Theme::failure;
    look.syncedIcon = Icons::Kind::Check;
    look.spinner = true;
    return look;
}

SyncState* bankState()
{
    return &Registry::findOrPut<BankController>()->syncState();
}

SyncState* ledgerState()
{
    return &Registry::findOrPut<BankLedgerController>()->syncState();
}

} // namespace

BankSyncStatusWidget::BankSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(bankState(), [] { Registry::findOrPut<BankController>()->syncWithServer(); }),
                       bankLook(QStringLiteral("Sync with server"), QStringLiteral("Syncing..."), QStringLiteral("Synced")),
                       parent)
{
    connect(bankState(), &SyncState::changed, this, &SyncStatusWidget::refresh);
}

BankLedgerSyncStatusWidget::BankLedgerSyncStatusWidget(std::function<void()> onSync, qint64 bankId, QWidget* parent)
    : SyncStatusWidget(watching(ledgerState(), std::move(onSync)),
                       bankLook(QStringLiteral("Sync ledger with server"), QStringLiteral("Syncing Ledger..."),
                                QStringLiteral("Ledger Synced")),
                       parent)
    , m_bankId(bankId)
{
    connect(ledgerState(), &SyncState::changed, this, &SyncStatusWidget::refresh);
}
