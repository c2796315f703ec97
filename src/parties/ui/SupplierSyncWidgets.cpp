/*
 * Connects two sync indicators to their controllers. Each hands the base widget functions that
 * read the controller's current state, plus an action for its button, and redraws when the
 * controller signals a changed sync state.
 */
#include "parties/ui/SupplierSyncWidgets.h"

#include "core/Registry.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "widgets/Theme.h"

namespace {

// The returned functions keep the bare pointer and ask it anew on each call, so the controller
// must outlive the widget that holds them.
template <class C>
SyncStatusWidget::Source watching(C* c, std::function<void()> press)
{
    return {[c] { return c->isSyncing(); }, [c] { return c->syncStatus(); }, std::move(press)};
}

} // namespace

// look() has to be static, since it is called while the base class is still being constructed. The
// button finds its controller at each press instead of keeping a pointer.
SupplierSyncStatusWidget::SupplierSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(Registry::find<SupplierController>(),
                                [] { Registry::find<SupplierController>()->uploadPendingSuppliersViaSocket(); }),
                       look(), parent)
{
    connect(Registry::find<SupplierController>(), &SupplierController::syncStateChanged, this,
            &SyncStatusWidget::refresh);
}

SupplierLedgerSyncStatusWidget::SupplierLedgerSyncStatusWidget(QWidget* parent)
    : SyncStatusWidget(watching(Registry::find<SupplierLedgerController>(),
                                [] { Registry::find<SupplierLedgerController>()->syncWithServer(); }),
                       look(), parent)
{
    connect(Registry::find<SupplierLedgerController>(), &SupplierLedgerController::syncStateChanged, this,
            &SyncStatusWidget::refresh);
}

SyncStatusWidget::Look SupplierSyncStatusWidget::look()
{
    return Look::standard(QStringLiteral("Sync Suppliers"), QStringLiteral("Syncing Suppliers..."),
                          QStringLiteral("Suppliers Synced"));
}

SyncStatusWidget::Look SupplierLedgerSyncStatusWidget::look()
{
    Look l = Look::standard(QStringLiteral("Sync Ledgers"), QStringLiteral("Syncing Ledgers..."),
                            QStringLiteral("Ledgers Synced"));
    // Departs from the standard look in this one colour, which the suppliers' indicator leaves as
    // it is.
    l.otherStatusButton = Theme::hint;
    return l;
}
