#pragma once
#include "core/Result.h"
#include "sales/SaleTable.h"
#include "sync/SyncedController.h"

#include <functional>

// What the four sales controllers share: their table's configured sync (the
// upload of pending rows, one per emit; the branch's download merged newer-wins)
// and the after-write work of a booking.
class SaleController : public SyncedController {
    Q_OBJECT
public:
    const SaleTable& table() const { return m_table; }
    bool isSyncing() const { return sync().isRunning(); }
    // Where the branch's rows are downloaded from, once the server names it.
    void setDownloadPath(const QString& path) { m_table.download.path = path; }

    // Requests the upload of pending rows (one run in flight).
    using SyncedController::upload;
    // Pulls and merges the branch's rows; skipped (with a debug line) while
    // the table has no download path.
    void pull(Done done);

    // The database under the table was replaced: what was read of it is stale.
    void reloadFromDatabase() override { announceReplaced(); }

signals:
    // Stored rows changed (a write, a download): lists read again.
    void rowsChanged();
    // A row was marked as sent: only its sync state changed, no figure.
    void rowsMarked();
    // Rows came other than by this till's bookings (a download, another
    // database): figures drawn from the table are read again.
    void rowsReplaced();
    // After COMMIT, a header or a line this till booked, as stored: figures move
    // by its amounts.
    void recordBooked(const SaleRecord& record);
    void lineBooked(const SaleLine& line);

protected:
    SaleController(const SaleTable& table, QObject* parent);

    // Runs fn after the write's booking commits (at once outside one).
    void afterCommit(std::function<void()> fn);
    void announceReplaced();

private:
    // A sales table syncs by its pull alone, which waits for a download path:
    // the base's cycle would fetch without one.
    using SyncedController::syncWithServer;

    SaleTable m_table;
};
