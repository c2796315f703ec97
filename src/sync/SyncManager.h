#pragma once
#include "sync/PushListener.h"

#include <QList>

// Holds the push listeners, one per entity, in the order they start. The areas
// that own the tables add their listeners' data at start-up; connectAll opens
// every socket once and returns at once (the connections complete later).
class SyncManager {
public:
    static SyncManager& instance();

    // A listener with this name replaces the one added before (the last wins).
    void add(PushListenerConfig config);
    // Opens every listener in the order added; later calls do nothing.
    void connectAll();
    bool connected() const { return m_connectedAll; }

    PushListener* listener(const QString& name) const;
    const QList<PushListener*>& listeners() const { return m_listeners; }

    // Closes and forgets every listener (tests).
    void clear();

private:
    QList<PushListener*> m_listeners;
    bool m_connectedAll = false;
};
