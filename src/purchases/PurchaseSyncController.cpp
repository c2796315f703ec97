#include "purchases/PurchaseSyncController.h"

#include "core/Booking.h"
#include "sync/SyncUploader.h"


PurchaseSyncController::PurchaseSyncController(const PurchaseTable& table, QObject* parent)
    : SyncedController(parent)
    , m_table(table)
{
    EntitySync::Config c = table.pullOnly(table.name);
    c.reload = [this] { return reloadRows(); };
    startSync(std::move(c));
    connect(&uploader(), &SyncUploader::rowMarked, this, [this](const QVariant& key) {
        refreshRow(key.toString());
        emit rowsMarked();
    });
}

bool PurchaseSyncController::markSynced(const QString& serverId)
{
    return uploader().markSynced(serverId);
}

void PurchaseSyncController::afterCommit(std::function<void()> fn)
{
    Booking::afterCommit(guarded(this, [this, fn = std::move(fn)] {
        fn();
        emit rowsChanged();
    }));
}
