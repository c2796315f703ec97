#include "purchases/PurchaseSyncController.h"

#include "core/Booking.h"
#include "sync/SyncUploader.h"


PurchaseSyncController::PurchaseSyncController(const PurchaseTable& table, QObject* parent)
    : Controller(parent)
    , m_table(table)
{
    EntitySync::Config c = EntitySync::pullOnly(table.name, table.uploadPlan(), table.downloadPlan(), table.mergePlan());
    c.reload = [this] { return reloadRows(); };
    m_sync = new EntitySync(std::move(c), this);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, [this](const QVariant& key) {
        refreshRow(key.toString());
        emit rowsMarked();
    });
}

void PurchaseSyncController::pull(Done done)
{
    m_sync->pull(std::move(done));
}

bool PurchaseSyncController::markSynced(const QString& serverId)
{
    return m_sync->uploader()->markSynced(serverId);
}

void PurchaseSyncController::afterCommit(std::function<void()> fn)
{
    Booking::afterCommit(guarded(this, [this, fn = std::move(fn)] {
        fn();
        emit rowsChanged();
    }));
}
