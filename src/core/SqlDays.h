#pragma once
#include <QDate>
#include <QString>

// Sortable forms of the stored "MM-dd-yyyy" days and "hh:mm:ss AP" times, as
// SQL expressions. An index over the same expression (see Schema) lets a
// query filter and sort by day without reading every row's text; SQLite uses
// it only when the query spells the expression as the index does, so both
// come from here.
namespace sql {

// "yyyy-MM-dd" of a "MM-dd-yyyy" text; '' when it has not that shape, so it
// sorts before every day.
QString dayKey(const QString& text);
// The same, also reading an ISO-8601 text ("yyyy-MM-dd", with or without a time).
QString dayKeyOrIso(const QString& text);
// Seconds since midnight of a "hh:mm:ss AP" text (12:30 PM before 01:15 PM);
// -1 when it has not that shape.
QString secondsKey(const QString& text);

// Bounds for `dayKey(...) BETWEEN ? AND ?`: a day as the key gives it, and the
// ends that take every readable day and leave out the unreadable ones.
QString dayValue(const QDate& day);
inline QString firstDay() { return QStringLiteral("0"); }
inline QString lastDay() { return QStringLiteral("9"); }

} // namespace sql
