#include "core/TextRuns.h"

#include <QTextBoundaryFinder>

namespace {

const QChar kLeftToRight(0x2066); // left-to-right isolate
const QChar kPop(0x2069);         // pop directional isolate
const QChar kBreak(0x200B);       // zero-width space
const QChar kNoBreak(0x2060);     // word joiner
const QChar kSeparator(u'/');

} // namespace

QString isolatedPath(const QString& path)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, path);
    // Joined to the path: a line that starts with the path starts inside its
    // isolate (a wrapped right-to-left text otherwise sets its first "/" at
    // the line's far end).
    QString out = QString(kLeftToRight) + kNoBreak;
    for (qsizetype i = 0; i < path.size(); ++i) {
        out += path.at(i);
        if (i + 1 == path.size())
            break;
        if (path.at(i) == kSeparator) {
            out += kBreak;
            continue;
        }
        breaks.setPosition(i + 1);
        if (breaks.isAtBoundary())
            out += kNoBreak;
    }
    return out + kPop;
}

QString keepPathsWhole(const QString& text, const std::function<bool(const QString& path)>& fits)
{
    const QString breakAfterSeparator = QString(kSeparator) + kBreak;
    QString out = text;
    for (qsizetype start = out.indexOf(kLeftToRight); start >= 0; start = out.indexOf(kLeftToRight, start + 1)) {
        const qsizetype end = out.indexOf(kPop, start);
        if (end < 0)
            break;
        QString path = out.mid(start, end + 1 - start);
        if (!path.contains(breakAfterSeparator) || !fits(path))
            continue;
        path.replace(breakAfterSeparator, QString(kSeparator) + kNoBreak);
        out.replace(start, path.size(), path);
    }
    return out;
}

QString withoutLayoutMarks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool mark = u == 0x200B || u == 0x200E || u == 0x200F || u == 0x2060 || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069);
        if (!mark)
            out += c;
    }
    return out;
}
