/*
 * Holds the table behind the typed templates: each key maps to an entry with an instance, a
 * factory or both. A put stores an instance at once, while a lazy registration stores just the
 * factory, which the first lookup turns into an instance through build. Both paths number the
 * instance as it is stored and then call onInit. Removal and clear take the entry's instance out
 * of the table, call onClose and then delete it.
 */
#include "core/Registry.h"

#include <QPointer>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct Entry {
    Controller* instance = nullptr;
    Registry::Factory factory;
    bool fenix = false;
    quint64 order = 0; // when the instance was stored
};

quint64 nextOrder()
{
    static quint64 n = 0;
    return ++n;
}

QHash<QString, Entry>& entries()
{
    static QHash<QString, Entry> map;
    return map;
}

Controller* build(Entry& e)
{
    // Stored before onInit runs, so a lookup of this key from inside it gets this instance instead
    // of building another.
    e.instance = e.factory();
    e.order = nextOrder();
    e.instance->onInit();
    return e.instance;
}

} // namespace

// Takes ownership: when the key already holds another instance, the new one is deleted without
// onInit, so callers must go on with the returned pointer.
Controller* Registry::putRaw(const QString& key, Controller* instance)
{
    auto it = entries().find(key);
    if (it != entries().end() && it->instance) {
        if (it->instance != instance)
            delete instance;
        return it->instance;
    }
    Entry& e = entries()[key]; // a lazy registration keeps its factory (and fenix)
    e.instance = instance;
    e.order = nextOrder();
    instance->onInit();
    return instance;
}

void Registry::lazyPutRaw(const QString& key, Factory factory, bool fenix)
{
    auto it = entries().find(key);
    if (it != entries().end() && (it->instance || it->factory))
        return;
    Entry& e = entries()[key];
    e.factory = std::move(factory);
    e.fenix = fenix;
}

Controller* Registry::findRaw(const QString& key)
{
    auto it = entries().find(key);
    if (it == entries().end())
        return nullptr;
    if (it->instance)
        return it->instance;
    if (it->factory)
        return build(*it);
    return nullptr;
}

Controller* Registry::builtRaw(const QString& key)
{
    auto it = entries().find(key);
    return it == entries().end() ? nullptr : it->instance;
}

void Registry::missing(const char* typeName, const QString& tag)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                      &std::free);
    const QString name = QString::fromLatin1(status == 0 && plain ? plain.get() : typeName)
        + (tag.isEmpty() ? QString() : QStringLiteral(" #") + tag);
    qFatal("Registry: no %s is registered (register it at start-up, or in the test)", qPrintable(name));
}

bool Registry::isRegisteredRaw(const QString& key)
{
    auto it = entries().find(key);
    return it != entries().end() && (it->instance || it->factory);
}

bool Registry::removeRaw(const QString& key)
{
    auto it = entries().find(key);
    if (it == entries().end() || !it->instance)
        return false;
    Controller* c = it->instance;
    // Detached before onClose, so a lookup during it no longer meets this instance. A fenix entry
    // keeps its factory for the next lookup; without fenix the registration goes too.
    it->instance = nullptr;
    if (!it->fenix)
        entries().erase(it);
    c->onClose();
    c->deleteLater();
    return true;
}

void Registry::clear()
{
    // The table is emptied first, so an onClose that looks up another controller finds no entry.
    const auto all = entries();
    entries().clear();
    for (const Entry& e : all) {
        if (e.instance) {
            e.instance->onClose();
            delete e.instance;
        }
    }
}

void Registry::forEachInstance(const std::function<void(Controller*)>& fn)
{
    // A sorted copy, since fn may change the table; the QPointer skips an instance that an earlier
    // call deleted.
    QList<std::pair<quint64, QPointer<Controller>>> built;
    for (const Entry& e : std::as_const(entries()))
        if (e.instance)
            built.append({e.order, e.instance});
    std::sort(built.begin(), built.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, instance] : built)
        if (instance)
            fn(instance);
}
