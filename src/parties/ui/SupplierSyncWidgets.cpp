#include "parties/ui/SupplierSyncWidgets.h"

#include "core/Registry.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "widgets/SyncStatusWidget.h"
#include "widgets/Theme.h"

namespace SupplierSyncWidgets {
namespace {

SyncStatusWidget::Look look(const QString& tooltip, const QString& syncing, const QString& synced)
{
    SyncStatusWidget::Look l;
    l.tooltip = tooltip;
    l.buttonColor = Theme::info;
    l.syncingText = syncing;
    l.syncedText = synced;
    l.failedText = QStringLiteral("Sync Failed");
    l.syncingColor = Theme::info;
    l.syncedColor = Theme::success;
    l.failedColor = Theme::failure;
    l.syncedIcon = Icons::Kind::Check;
    l.spinner = true;
    return l;
}

template <class C>
SyncStatusWidget* indicator(C* c, SyncStatusWidget::Look l, std::function<void()> press)
{
    auto* w = new SyncStatusWidget({[c] { return c->isSyncing(); }, [c] { return c->syncStatus(); }, std::move(press)},
                                   std::move(l));
    QObject::connect(c, &C::syncStateChanged, w, &SyncStatusWidget::refresh);
    return w;
}

} // namespace

SyncStatusWidget* SupplierSyncStatusWidget()
{
    auto* suppliers = Registry::findOrPut<SupplierController>();
    return indicator(suppliers, look(QStringLiteral("Sync Suppliers"), QStringLiteral("Syncing Suppliers..."),
                                     QStringLiteral("Suppliers Synced")),
                     [suppliers] { suppliers->uploadPendingSuppliersViaSocket(); });
}

SyncStatusWidget* SupplierLedgerSyncStatusWidget()
{
    auto* ledger = Registry::findOrPut<SupplierLedgerController>();
    SyncStatusWidget::Look l =
        look(QStringLiteral("Sync Ledgers"), QStringLiteral("Syncing Ledgers..."), QStringLiteral("Ledgers Synced"));
    l.otherStatusButton = Theme::hint;
    return indicator(ledger, l, [ledger] { ledger->syncWithServer(); });
}

} // namespace SupplierSyncWidgets
