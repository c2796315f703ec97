#pragma once
#include <QDateTime>
#include <QString>

namespace TimeUtil {

// The current time in UTC as ISO-8601 with milliseconds and "Z".
QString nowUtcIso();
// The current local time as ISO-8601 without a zone designator.
QString nowLocalIso();
QString toUtcIso(const QDateTime& t);

// Reads a stored or received timestamp. A text without a zone (such as what
// SQLite's CURRENT_TIMESTAMP writes: "2025-01-31 14:02:11") is taken as UTC.
// Returns an invalid QDateTime when the text is not a timestamp.
QDateTime parse(const QString& text);

// -1, 0 or 1 as a is older, as old as, or newer than b; an unreadable time is
// older than any readable one.
int compare(const QString& a, const QString& b);

} // namespace TimeUtil
