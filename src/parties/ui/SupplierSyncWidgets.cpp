#include "parties/ui/SupplierSyncWidgets.h"

#include "core/Registry.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "widgets/Theme.h"

namespace {

template <class C>
SyncStatusWidget::Source watching(C* c, std::function<void()> press)
{
    return {[c] { return c->isSyncing(); }, [c] { return c->syncStatus(); }, std::move(press)};
}

SyncStatusWidget::Look ledgerLook()
{
    SyncStatusWidget::Look l = SyncStatusWidget::Look::standard(
        QStringLiteral("Sync Ledgers"), QStringLiteral("Syncing Ledgers..."), QStringLiteral("Ledgers Synced"));
    l.otherStatusButton = Theme::hint;
    return l;
}

} // namespace

SupplierSyncStatusWidget::SupplierSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(Registry::findOrPut<SupplierController>(),
                                [] { Registry::findOrPut<SupplierController>()->uploadPendingSuppliersViaSocket(); }),
                       Look::standard(QStringLiteral("Sync Suppliers"), QStringLiteral("Syncing Suppliers..."),
                                      QStringLiteral("Suppliers Synced")),
                       parent)
{
    connect(Registry::findOrPut<SupplierController>(), &SupplierController::syncStateChanged, this,
            &SyncStatusWidget::refresh);
}

SupplierLedgerSyncStatusWidget::SupplierLedgerSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(Registry::findOrPut<SupplierLedgerController>(),
                                [] { Registry::findOrPut<SupplierLedgerController>()->syncWithServer(); }),
                       ledgerLook(), parent)
{
    connect(Registry::findOrPut<SupplierLedgerController>(), &SupplierLedgerController::syncStateChanged, this,
            &SyncStatusWidget::refresh);
}
