#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "sales/SaleTable.h"
#include "sync/EntitySync.h"

#include <functional>

// What the four sales controllers share: their table's configured sync (the
// upload of pending rows, one per emit; the branch's download merged newer-wins)
// and the after-write work of a booking.
class SaleController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    const SaleTable& table() const { return m_table; }
    EntitySync& sync() { return *m_sync; }
    bool isSyncing() const { return m_sync->isRunning(); }
    // Where the branch's rows are downloaded from, once the server names it.
    void setDownloadPath(const QString& path) { m_table.downloadPath = path; }

    // Requests the upload of pending rows (one run in flight).
    void upload() { m_sync->upload(); }
    // Pulls and merges the branch's rows; skipped (with a debug line) while
    // the table has no download path.
    void pull(Done done);

signals:
    void rowsChanged();

protected:
    SaleController(const SaleTable& table, QObject* parent);

    // Re-reads the controller's rows (after a download).
    virtual Outcome reloadRows() = 0;
    // The in-memory row with that key became synced.
    virtual void onMarked(const QString& key) = 0;

    bool markByKey(const QString& key);
    // Runs fn after the write's booking commits (at once outside one).
    void afterCommit(std::function<void()> fn);

private:
    SaleTable m_table;
    EntitySync* m_sync = nullptr;
};
