/*
 * Carries a download through fetch, merge, reload and the final callback, in that order. The
 * status variant wraps the same path between the begin and end of a SyncState, and byPlan supplies
 * a merge step that hands the rows to RowMerger. Success and the reason for a failure travel along
 * the chain to the callback.
 */
#include "banking/MoneySync.h"

#include "core/Log.h"
#include "sync/SyncState.h"

#include <QJsonArray>

namespace MoneySync {

void download(QObject* owner, const DownloadPlan& plan, Merge merge, std::function<void()> reload, Done done)
{
    // The result may arrive after the owner is gone; then nothing is merged or reloaded and done
    // is not called.
    QPointer<QObject> guard(owner);
    SyncDownloader::fetch(plan, [guard, plan, merge, reload, done](const DownloadResult& r) {
        if (!guard)
            return;
        QString why;
        bool ok = r.ok;
        if (!ok)
            why = QStringLiteral("Error downloading ") + plan.name + QStringLiteral(": ") + r.why;
        else
            ok = merge(r.data, why);
        if (!why.isEmpty())
            dlog(QStringLiteral("❌ ") + why);
        // Reloading also follows a failed fetch or merge, so it must not assume that new rows
        // arrived.
        if (reload)
            reload();
        if (done)
            done(ok, why);
    });
}

void syncWithStatus(QObject* owner, SyncState& state, const DownloadPlan& plan, Merge merge,
                    std::function<void()> reload, Done done)
{
    // A refused start still answers done, at once and with false, and leaves the running sync's
    // state alone.
    if (!state.begin()) {
        if (done)
            done(false, QStringLiteral("a sync is already running"));
        return;
    }
    QPointer<SyncState> st(&state);
    download(owner, plan, std::move(merge), std::move(reload), [st, done](bool ok, const QString& why) {
        // The status is closed before done runs, so the callback finds the sync already ended.
        if (st)
            st->end(ok);
        if (done)
            done(ok, why);
    });
}

Merge byPlan(std::function<MergePlan()> plan)
{
    return [plan](const QJsonValue& data, QString& why) {
        // The plan is built when the data arrives, not when the merge is created.
        const MergePlan p = plan();
        const MergeStats s = RowMerger::merge(p, data.toArray());
        dlog(QStringLiteral("⬇️ ") + p.name + QStringLiteral(": ") + QString::number(s.inserted) + QStringLiteral(" new, ")
             + QString::number(s.updated) + QStringLiteral(" updated, ") + QString::number(s.deleted)
             + QStringLiteral(" deleted, ") + QString::number(s.failed) + QStringLiteral(" skipped"));
        // Only a rollback fails the merge. With 2 of 10 rows skipped it still returns true, and
        // the skips show only in the log.
        if (s.rolledBack) {
            why = QStringLiteral("Error merging ") + p.name;
            return false;
        }
        return true;
    };
}

} // namespace MoneySync
