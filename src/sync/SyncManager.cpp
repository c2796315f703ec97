/*
 * Owns the push listeners, finds them by name and opens them together. Listeners are to be added
 * before connectAll, which opens those present at its first call.
 */
#include "sync/SyncManager.h"

SyncManager& SyncManager::instance()
{
    static SyncManager manager;
    return manager;
}

void SyncManager::add(PushListenerConfig config)
{
    auto* listener = new PushListener(std::move(config));
    for (PushListener*& existing : m_listeners) {
        if (existing->config().name == listener->config().name) {
            // The new listener takes the old one's place in the list, so the start order stays.
            delete existing;
            existing = listener;
            return;
        }
    }
    m_listeners << listener;
}

void SyncManager::connectAll()
{
    if (m_connectedAll)
        return;
    m_connectedAll = true;
    for (PushListener* listener : m_listeners)
        listener->connect();
}

PushListener* SyncManager::listener(const QString& name) const
{
    for (PushListener* listener : m_listeners)
        if (listener->config().name == name)
            return listener;
    return nullptr;
}

void SyncManager::clear()
{
    qDeleteAll(m_listeners);
    m_listeners.clear();
    // Lets connectAll open the listeners added after this.
    m_connectedAll = false;
}
