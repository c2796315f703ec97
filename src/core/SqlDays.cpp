/*
 * Writes SQL text that turns stored days and times into sortable keys, with a GLOB test ahead of
 * each conversion so that a text of another shape gets a fixed low key.
 */
#include "core/SqlDays.h"

namespace sql {

// The test looks at digits and dashes, not the calendar: "12-15-2026" gives "2026-12-15", but
// "13-45-2026" also passes, as "2026-13-45".
QString dayKey(const QString& text)
{
    return QStringLiteral("(CASE WHEN %1 GLOB '[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]' "
                          "THEN substr(%1, 7, 4) || '-' || substr(%1, 1, 2) || '-' || substr(%1, 4, 2) ELSE '' END)")
        .arg(text);
}

QString dayKeyOrIso(const QString& text)
{
    return QStringLiteral("(CASE WHEN %1 GLOB '[0-9][0-9]-[0-9][0-9]-[0-9][0-9][0-9][0-9]' "
                          "THEN substr(%1, 7, 4) || '-' || substr(%1, 1, 2) || '-' || substr(%1, 4, 2) "
                          "WHEN %1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' THEN substr(%1, 1, 10) ELSE '' END)")
        .arg(text);
}

QString secondsKey(const QString& text)
{
    // The hour is taken modulo 12 before PM adds 12, so 12:30:00 PM gives (0 + 12) * 3600 + 30 *
    // 60 = 45000 and 12:30:00 AM gives 1800.
    return QStringLiteral("(CASE WHEN %1 GLOB '[0-1][0-9]:[0-5][0-9]:[0-5][0-9] [AaPp][Mm]' "
                          "THEN (CAST(substr(%1, 1, 2) AS INTEGER) % 12 + (CASE WHEN substr(%1, 10, 1) IN ('P', 'p') "
                          "THEN 12 ELSE 0 END)) * 3600 + CAST(substr(%1, 4, 2) AS INTEGER) * 60 "
                          "+ CAST(substr(%1, 7, 2) AS INTEGER) ELSE -1 END)")
        .arg(text);
}

QString dayValue(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace sql
