#include "purchases/PurchaseSyncController.h"

#include "core/Booking.h"
#include "sync/SyncUploader.h"


PurchaseSyncController::PurchaseSyncController(const PurchaseTable& table, QObject* parent)
    : SyncedController(parent)
    , m_table(table)
{
    // The reload hook calls a pure virtual method, so it must not run before the derived
    // constructor has finished.
    EntitySync::Config c = table.pullOnly(table.name);
    c.reload = [this] { return reloadRows(); };
    startSync(std::move(c));
    connect(&uploader(), &SyncUploader::rowMarked, this, &PurchaseSyncController::rowsMarked);
}

void PurchaseSyncController::afterCommit(std::function<void()> fn)
{
    Booking::afterCommit(guarded(this, [this, fn = std::move(fn)] {
        // fn goes first, so its work is done when the lists react to the signal.
        fn();
        emit rowsChanged();
    }));
}
