#pragma once
#include "core/Result.h"
#include "purchases/PurchaseTable.h"
#include "sync/SyncedController.h"

#include <functional>

// What the four purchase controllers share: their table's configured sync
// (pending rows uploaded one per emit, the branch's rows downloaded and merged
// newer-wins) and the after-write work of a booking.
class PurchaseSyncController : public SyncedController {
    Q_OBJECT
public:
    const PurchaseTable& table() const { return m_table; }

    // Requests the upload of pending rows (one run in flight; inside a
    // booking it starts after COMMIT).
    using SyncedController::upload;
    // Downloads and merges the branch's rows, then tells the lists; done
    // (optional) runs when it has ended.
    using SyncedController::pull;

signals:
    // Stored rows changed (a write, a reload): the lists read again.
    void rowsChanged();
    // Uploaded rows were marked synced: nothing a list shows changed.
    void rowsMarked();

protected:
    PurchaseSyncController(const PurchaseTable& table, QObject* parent);

    virtual Outcome reloadRows() = 0;
    // Runs fn after the write's booking commits (at once outside one).
    void afterCommit(std::function<void()> fn);

private:
    // A purchase table syncs by its pull and its uploads, never by the base's cycle.
    using SyncedController::syncWithServer;

    PurchaseTable m_table;
};
