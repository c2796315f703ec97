#pragma once
#include "sync/EntitySync.h"
#include "sync/SyncState.h"

#include <QDateTime>

#include <optional>

namespace PartySync {

// Wires a sync with status to its controller: the status signal, the start
// time of the last run, and "Sync failed: <why>" for the toast when a run failed.
template <class C>
void reportState(EntitySync& sync, C* owner, void (C::*changed)(), void (C::*failed)(const QString&),
                 std::optional<QDateTime>& lastSyncTime)
{
    QObject::connect(&sync.state(), &SyncState::changed, owner, changed);
    QObject::connect(&sync, &EntitySync::started, owner, [&lastSyncTime] { lastSyncTime = QDateTime::currentDateTime(); });
    QObject::connect(&sync, &EntitySync::finished, owner, [owner, failed](const Outcome& o) {
        if (!o.ok())
            emit(owner->*failed)(QStringLiteral("Sync failed: ") + o.error());
    });
}

} // namespace PartySync
