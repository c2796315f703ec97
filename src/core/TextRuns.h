#pragma once
#include <QString>

// A name set among fixed words keeps its own direction: wrapped in first-strong
// and pop directional isolates, an Arabic name in an English title (or the
// reverse) reads as one run and leaves the words around it in their order.
inline QString isolated(const QString& run)
{
    return QChar(0x2068) + run + QChar(0x2069);
}
