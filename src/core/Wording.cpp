/*
 * Keeps one lookup for the whole process, atomic so that install and text may run on different
 * threads.
 */
#include "core/Wording.h"

#include <atomic>

namespace Wording {
namespace {
std::atomic<Lookup> g_lookup{nullptr};
} // namespace

void install(Lookup lookup)
{
    g_lookup = lookup;
}

QString text(const char* key)
{
    const QString name = QString::fromLatin1(key);
    // Loaded once, so the null test and the call see the same pointer.
    const Lookup lookup = g_lookup.load();
    return lookup ? lookup(name) : name;
}

} // namespace Wording
