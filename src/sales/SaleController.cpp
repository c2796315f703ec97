/*
 * Ties one sales table to its sync and turns what happens to its rows into signals.
 */
#include "sales/SaleController.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "sync/SyncUploader.h"


SaleController::SaleController(const SaleTable& table, QObject* parent)
    : SyncedController(parent)
    , m_table(table)
{
    EntitySync::Config c = table.pullOnly(table.name);
    // The path is read from m_table at each download, so one set later through setDownloadPath
    // takes effect without restarting the sync.
    c.downloadNow = [this] { return m_table.downloadPlan(); };
    c.reload = [this] {
        announceReplaced();
        return Outcome{};
    };
    startSync(std::move(c));
    connect(&uploader(), &SyncUploader::rowMarked, this, [this] { emit rowsMarked(); });
}

void SaleController::pull(Done done)
{
    if (m_table.download.path.isEmpty()) {
        dlog(QStringLiteral("No download path for ") + m_table.name + QStringLiteral(" yet; skipped"));
        if (done)
            done({});
        return;
    }
    SyncedController::pull(std::move(done));
}

void SaleController::afterCommit(std::function<void()> fn)
{
    // fn runs before rowsChanged, so recordBooked or lineBooked reaches its listeners before the
    // lists read again.
    Booking::afterCommit(guarded(this, [this, fn = std::move(fn)] {
        fn();
        emit rowsChanged();
    }));
}

void SaleController::announceReplaced()
{
    emit rowsReplaced();
    emit rowsChanged();
}
