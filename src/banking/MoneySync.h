#pragma once
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"

#include <QObject>
#include <QPointer>

#include <functional>

class SyncState;

// The download half of a money entity's sync: fetch the branch's rows, merge
// them, reload the controller, and end its sync status ("error" when the fetch
// or the merge failed).
namespace MoneySync {

using Done = std::function<void(bool ok, const QString& error)>;
// merge: applies the downloaded data; false (with a reason) when it failed.
using Merge = std::function<bool(const QJsonValue& data, QString& why)>;

void download(QObject* owner, const DownloadPlan& plan, Merge merge, std::function<void()> reload, Done done);
// The same, guarded by the state's isSyncing flag and ending in its status.
void syncWithStatus(QObject* owner, SyncState& state, const DownloadPlan& plan, Merge merge,
                    std::function<void()> reload, Done done);
// A merge by a plan of RowMerger over a list.
Merge byPlan(std::function<MergePlan()> plan);

// The controller's load, run while the controller lives.
template <class C>
std::function<void()> reloader(C* controller, bool (C::*load)(QString*))
{
    QPointer<C> self(controller);
    return [self, load] {
        if (self)
            (self.data()->*load)(nullptr);
    };
}

} // namespace MoneySync
