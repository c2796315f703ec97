#pragma once
#include "core/Controller.h"

#include <QHash>
#include <QString>

#include <functional>
#include <typeinfo>

// The one registry of controllers, looked up by type (and an optional tag).
// Registering a type that is already registered keeps the first instance.
class Registry {
public:
    using Factory = std::function<Controller*()>;

    template <class T>
    static T* put(T* instance, const QString& tag = {})
    {
        return static_cast<T*>(putRaw(key<T>(tag), instance));
    }
    // Built at the first lookup; with fenix it is built again at a lookup after removal.
    template <class T>
    static void lazyPut(std::function<T*()> factory, const QString& tag = {}, bool fenix = false)
    {
        lazyPutRaw(key<T>(tag), [factory] { return static_cast<Controller*>(factory()); }, fenix);
    }
    template <class T>
    static void lazyPut(const QString& tag = {}, bool fenix = false)
    {
        lazyPut<T>([] { return new T(); }, tag, fenix);
    }
    // The registered instance (building a lazy one), or nullptr.
    template <class T>
    static T* find(const QString& tag = {})
    {
        return static_cast<T*>(findRaw(key<T>(tag)));
    }
    // The registered instance, registering a new T when none is.
    template <class T>
    static T* findOrPut(const QString& tag = {})
    {
        if (T* existing = find<T>(tag))
            return existing;
        return put<T>(new T(), tag);
    }
    template <class T>
    static bool isRegistered(const QString& tag = {})
    {
        return isRegisteredRaw(key<T>(tag));
    }
    template <class T>
    static bool remove(const QString& tag = {})
    {
        return removeRaw(key<T>(tag));
    }
    // Runs fn on every instance built so far, in registration order.
    static void forEachInstance(const std::function<void(Controller*)>& fn);
    // Removes and deletes every instance (tests).
    static void clear();

private:
    template <class T>
    static QString key(const QString& tag)
    {
        return QString::fromLatin1(typeid(T).name()) + QLatin1Char('#') + tag;
    }
    static Controller* putRaw(const QString& key, Controller* instance);
    static void lazyPutRaw(const QString& key, Factory factory, bool fenix);
    static Controller* findRaw(const QString& key);
    static bool isRegisteredRaw(const QString& key);
    static bool removeRaw(const QString& key);
};
