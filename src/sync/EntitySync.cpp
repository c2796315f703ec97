/*
 * Runs one entity's sync cycle: upload, download, store, then one answer for everyone who asked.
 * run() decides whether a cycle may start and drives upload() and pull(); end() closes it. pull()
 * hands an accepted download to the store hook, a single merge or a merge in batches, and both
 * merges get their result from mergeOutcome(). The running flag and the waiters belong to the
 * cycle, so a pull() or upload() called directly touches neither.
 */
#include "sync/EntitySync.h"

#include "core/Controller.h"
#include "core/database/DatabaseWatch.h"
#include "core/Log.h"
#include "sync/ServerRows.h"
#include "sync/SyncUploader.h"

#include <QJsonArray>

#include <memory>

EntitySync::EntitySync(Config config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
{
    // Reads m_config because the parameter has already been moved from. Without an upload plan
    // m_uploader stays null, which upload() takes as nothing to send.
    if (m_config.upload)
        m_uploader = new SyncUploader(*m_config.upload, this);
}

EntitySync::~EntitySync() = default;

EntitySync::Config EntitySync::pullOnly(QString name, UploadPlan upload, DownloadPlan download, MergePlan merge)
{
    Config c;
    c.name = std::move(name);
    c.cycle = Cycle::PullOnly;
    c.whenBusy = WhenBusy::Refuse;
    // Kept although run() does not upload in a PullOnly cycle: the plan gives the entity an
    // uploader for direct calls to upload().
    c.upload = std::move(upload);
    c.download = std::move(download);
    c.merge = std::move(merge);
    return c;
}

namespace {

QString oversizedText(const QString& entity, const QString& field)
{
    return QStringLiteral("Refused ") + entity + QStringLiteral(": \"") + field + QStringLiteral("\" is longer than ")
        + QString::number(ServerRows::kMaxFieldBytes / 1024) + QStringLiteral(" KB");
}

// What a store hook is handed: a list without its rows that carry a field over
// the bound (each logged), or a single record refused whole for one.
Result<DownloadResult> withinBounds(const QString& entity, const DownloadResult& r)
{
    if (r.data.isObject()) {
        const QString field = ServerRows::oversizedField(r.data.toObject());
        if (!field.isEmpty())
            return Failure{oversizedText(entity, field)};
        return r;
    }
    if (!r.data.isArray())
        return r;
    DownloadResult kept = r;
    QJsonArray rows;
    for (const QJsonValue& v : r.data.toArray()) {
        // An element that is no object has no named fields to measure and is kept. Of three rows
        // with one oversized, the hook gets two and the call still succeeds.
        const QString field = v.isObject() ? ServerRows::oversizedField(v.toObject()) : QString();
        if (!field.isEmpty()) {
            dlog(QStringLiteral("⚠️ ") + oversizedText(entity, field));
            continue;
        }
        rows.append(v);
    }
    kept.data = rows;
    return kept;
}

} // namespace

Outcome EntitySync::storeDownload(const DownloadResult& r) const
{
    if (m_config.store) {
        const Result<DownloadResult> bounded = withinBounds(m_config.name, r);
        if (!bounded)
            return Failure{bounded.error()};
        return m_config.store(*bounded);
    }
    return mergeOutcome(RowMerger::merge(m_config.merge, r.data.toArray()));
}

bool EntitySync::refusedWhileHalted(const Done& done) const
{
    // A file that can't be trusted takes no downloaded row nor a synced mark.
    if (DatabaseWatch::halted() == DatabaseWatch::Halt::None)
        return false;
    if (done)
        done(Failure{m_config.name + QStringLiteral(": ") + DatabaseWatch::reason()});
    return true;
}

void EntitySync::pull(Done done, std::optional<DownloadPlan> plan)
{
    if (refusedWhileHalted(done))
        return;
    // A plan passed in wins over downloadNow, and downloadNow over the fixed plan.
    const DownloadPlan p = plan ? *plan : m_config.downloadNow ? m_config.downloadNow() : m_config.download;
    SyncDownloader::fetch(p, guarded(this, [this, done](const DownloadResult& r) {
        // A failed download goes on to the error branch below even when onBatch is set.
        if (r.ok && !m_config.store && m_config.onBatch) {
            mergeInBatches(r, done);
            return;
        }
        Outcome outcome;
        if (!r.ok) {
            outcome = Failure{m_config.refused ? m_config.refused(r)
                                               : QStringLiteral("Error downloading ") + m_config.name
                                                     + QStringLiteral(": ") + r.why};
        } else {
            outcome = storeDownload(r);
            // The reload runs whether or not storing succeeded. Its failure replaces only a
            // success: when both fail, the caller hears the store's error.
            if (m_config.reload) {
                const Outcome reloaded = m_config.reload();
                // The owner's screens follow its re-reads, this one too.
                if (auto* owner = qobject_cast<Controller*>(parent()))
                    owner->keepReload(reloaded);
                if (outcome.ok() && !reloaded.ok())
                    outcome = reloaded;
            }
        }
        if (!outcome.ok())
            dlog(QStringLiteral("❌ ") + outcome.error());
        if (done)
            done(outcome);
    }));
}

// Stands in for both storeDownload() and the reload, so it has to log a failure and answer done
// itself.
void EntitySync::mergeInBatches(const DownloadResult& r, Done done)
{
    RowMerger::mergeInBatches(m_config.merge, r.data.toArray(), this, m_config.onBatch,
                              [this, done](const MergeStats& s) {
                                  Outcome outcome = mergeOutcome(s);
                                  if (!outcome.ok())
                                      dlog(QStringLiteral("❌ ") + outcome.error());
                                  if (done)
                                      done(outcome);
                              });
}

Outcome EntitySync::mergeOutcome(const MergeStats& s) const
{
    dlog(QStringLiteral("⬇️ ") + m_config.name + QStringLiteral(": ") + QString::number(s.inserted) + QStringLiteral(" new, ")
         + QString::number(s.updated) + QStringLiteral(" updated, ") + QString::number(s.deleted)
         + QStringLiteral(" deleted, ") + QString::number(s.failed) + QStringLiteral(" skipped"));
    // Skipped rows alone do not fail the download: 5 new and 1 skipped is a success, and the
    // skipped row shows only in the log line.
    if (s.stopped || s.rolledBack)
        return Failure{m_config.notStored.isEmpty()
                           ? QStringLiteral("Error downloading ") + m_config.name + QStringLiteral(": the rows could not be stored")
                           : m_config.notStored};
    return {};
}

void EntitySync::upload(Done done)
{
    if (refusedWhileHalted(done))
        return;
    // Having nothing to upload counts as success, answered at once. In an UploadAndPull cycle this
    // takes the count from 2 to 1 before the pull starts.
    if (!m_uploader) {
        if (done)
            done({});
        return;
    }
    m_uploader->request([done](const UploadOutcome& o) {
        if (!done)
            return;
        if (o.ok)
            done({});
        else
            done(Failure{o.error.isEmpty() ? QStringLiteral("the upload was not accepted") : o.error});
    });
}

void EntitySync::run(Done done)
{
    if (refusedWhileHalted(done))
        return;
    if (m_running) {
        if (m_config.whenBusy == WhenBusy::Refuse) {
            if (done)
                done(Failure{m_config.name + QStringLiteral(": a sync is running")});
        } else if (done) {
            m_waiters.append(std::move(done));
        }
        return;
    }
    // Asked before anything is marked, so a refusal emits no signal and leaves m_state and m_last
    // as they were.
    if (m_config.ready) {
        const Outcome ready = m_config.ready();
        if (!ready.ok()) {
            dlog(ready.error());
            if (done)
                done(ready);
            return;
        }
    }
    if (m_config.showsState && !m_state.begin()) {
        // The status still shows the cycle that has just ended.
        if (done)
            done(m_config.whenBusy == WhenBusy::Join ? m_last
                                                     : Outcome(Failure{m_config.name + QStringLiteral(": a sync is running")}));
        return;
    }
    // Queued before any work starts: pull() answers synchronously when the database is halted, and
    // end() would then find no waiter.
    if (done)
        m_waiters.append(std::move(done));
    m_running = true;
    emit runningChanged();
    emit started();
    dlog(QStringLiteral("🔄 Starting ") + m_config.name + QStringLiteral(" synchronization"));

    switch (m_config.cycle) {
    case Cycle::PullOnly:
        pull(guarded(this, [this](const Outcome& o) { end(o); }));
        break;
    case Cycle::UploadThenPull:
        // Passes no callback, so a failed upload does not change the outcome of this cycle.
        upload();
        pull(guarded(this, [this](const Outcome& o) { end(o); }));
        break;
    case Cycle::UploadAndPull: {
        // Both halves end (every wait is bounded); the first failure is the answer.
        auto left = std::make_shared<int>(2);
        auto first = std::make_shared<Outcome>();
        // Copied into both calls, hence the shared count and outcome. If the upload fails and the
        // pull then succeeds, the count goes 2, 1, 0 and end() gets the upload's failure.
        const auto half = guarded(this, [this, left, first](const Outcome& o) {
            if (first->ok() && !o.ok())
                *first = o;
            if (--*left == 0)
                end(*first);
        });
        upload(half);
        pull(half);
        break;
    }
    }
}

void EntitySync::end(const Outcome& outcome)
{
    if (outcome.ok())
        dlog(QStringLiteral("✅ ") + m_config.name + QStringLiteral(" synchronization completed"));
    m_last = outcome;
    // Cleared before the waiters are called, so one that calls run() again is not taken as joining
    // this cycle.
    m_running = false;
    if (m_config.showsState)
        m_state.end(outcome.ok());
    // Emptied before the loop: a callback queued by a waiter belongs to a later cycle and must not
    // get this outcome.
    const QList<Done> waiters = std::exchange(m_waiters, {});
    for (const Done& d : waiters)
        d(outcome);
    emit runningChanged();
    emit finished(outcome);
}
