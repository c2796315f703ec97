/*
 * Turns dates and times stored as text into SQL expressions that sort and compare in time order.
 */
#include "core/SqlDates.h"

#include <algorithm>

namespace SqlDates {

QString sortable(const QString& column)
{
    // Month, day, year reordered: "03/09/2024" gives "20240309", the form sortableValue() makes.
    return QStringLiteral("(substr(%1, 7, 4) || substr(%1, 1, 2) || substr(%1, 4, 2))").arg(column);
}

QString sortableTime(const QString& column)
{
    // Seconds since midnight; % 12 turns hour 12 into 0, so "12:05:00 AM" is 300 and "01:30:00 PM"
    // 48600.
    return QStringLiteral("(((CAST(substr(%1, 1, 2) AS INTEGER) % 12) + (CASE WHEN upper(substr(%1, 10, 2)) = 'PM' "
                          "THEN 12 ELSE 0 END)) * 3600 + CAST(substr(%1, 4, 2) AS INTEGER) * 60 "
                          "+ CAST(substr(%1, 7, 2) AS INTEGER))")
        .arg(column);
}

QString sortableValue(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QString between(const QString& column, const QDate& start, const QDate& end, sql::Params& args)
{
    // The dates may come in either order; both ends are included.
    const auto [from, to] = std::minmax(start, end);
    args << sortableValue(from) << sortableValue(to);
    return sortable(column) + QStringLiteral(" BETWEEN ? AND ?");
}

} // namespace SqlDates
