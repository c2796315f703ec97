#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// A name set among fixed words keeps its own direction: wrapped in first-strong
// and pop directional isolates, an Arabic name in an English title (or the
// reverse) reads as one run and leaves the words around it in their order.
inline QString isolated(const QString& run)
{
    return QChar(0x2068) + run + QChar(0x2069);
}

// Each line of a text isolated on its own: a stored English text holding a
// name ("Cash payment from customer <name> ()") reads in its own order on a
// right-to-left page, its place still following the page.
inline QString isolatedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = isolated(line);
    return lines.join(QLatin1Char('\n'));
}

// A path set among words: left to right whatever the words around it, and
// broken onto another line only after a separator ("/"), never inside a name.
QString isolatedPath(const QString& path);

// The text as it reads, without the marks that only lay it out (isolates,
// direction marks, the break and no-break marks of a path): a path copied out
// of a message is the path.
QString withoutLayoutMarks(const QString& text);

// The text with each of its paths (isolatedPath) that fits kept whole: not
// broken at its separators either, so it goes to the next line whole.
QString keepPathsWhole(const QString& text, const std::function<bool(const QString& path)>& fits);

// A signed amount ("+AFN70.00", "- 500.00") keeps its sign in front on a
// right-to-left page: a left-to-right mark ahead of it makes the text read left
// to right, where the sign alone would go to the far end.
inline QString signedRun(const QString& amount)
{
    return QChar(0x200E) + amount;
}
