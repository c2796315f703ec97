#include "sales/SaleController.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "sync/SyncUploader.h"


SaleController::SaleController(const SaleTable& table, QObject* parent)
    : Controller(parent)
    , m_table(table)
{
    EntitySync::Config c = EntitySync::pullOnly(table.name, table.uploadPlan(), table.downloadPlan(), table.mergePlan());
    c.downloadNow = [this] { return m_table.downloadPlan(); };
    c.reload = [this] {
        announceReplaced();
        return Outcome{};
    };
    m_sync = new EntitySync(std::move(c), this);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, [this] { emit rowsMarked(); });
}

void SaleController::pull(Done done)
{
    if (m_table.download.path.isEmpty()) {
        dlog(QStringLiteral("No download path for ") + m_table.name + QStringLiteral(" yet; skipped"));
        if (done)
            done({});
        return;
    }
    m_sync->pull(std::move(done));
}

bool SaleController::markByKey(const QString& key)
{
    return m_sync->uploader()->markSynced(key);
}

void SaleController::afterCommit(std::function<void()> fn)
{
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
