#pragma once
#include "core/Controller.h"

#include <QHash>
#include <QString>

#include <functional>
#include <typeinfo>

// The one registry of controllers, looked up by type (and an optional tag).
// Start-up registers every controller the process uses (tests register what
// they use); a lookup never registers one. Registering a type that already has
// an instance keeps the first; an instance put where only a lazy registration
// stands is taken instead of the one the factory would build.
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
    // The registered instance (building a lazy one). A type nobody registered
    // is a fault of the start-up (or the test), and stops the process naming it.
    template <class T>
    static T* find(const QString& tag = {})
    {
        Controller* found = findRaw(key<T>(tag));
        if (!found)
            missing(typeid(T).name(), tag);
        return static_cast<T*>(found);
    }
    // The instance if one has been built, or nullptr; never builds one. For
    // code that only follows a controller while it runs (a card, a push).
    template <class T>
    static T* findBuilt(const QString& tag = {})
    {
        return static_cast<T*>(builtRaw(key<T>(tag)));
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
    static Controller* builtRaw(const QString& key);
    [[noreturn]] static void missing(const char* typeName, const QString& tag);
    static bool isRegisteredRaw(const QString& key);
    static bool removeRaw(const QString& key);
};
