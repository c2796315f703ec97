/*
 * Moves a sync through its status texts and tells the indicators of each change.
 */
#include "sync/SyncState.h"

#include <QTimer>

int& SyncState::idleDelayMs()
{
    static int ms = 2000;
    return ms;
}

bool SyncState::begin()
{
    if (m_syncing)
        return false;
    m_syncing = true;
    m_status = QStringLiteral("syncing");
    emit changed();
    return true;
}

void SyncState::end(bool ok)
{
    m_status = ok ? QStringLiteral("synced") : QStringLiteral("error");
    emit changed();
    // The flag stays set during the pause, so begin refuses a new run until idle.
    QTimer::singleShot(idleDelayMs(), this, [this] {
        m_status = QStringLiteral("idle");
        m_syncing = false;
        emit changed();
    });
}
