/*
 * Writes timestamps as ISO text and reads them back as UTC times. compare goes through parse, so
 * two texts with different offsets are ordered by the moment they mean, not by their characters.
 */
#include "core/TimeUtil.h"

#include <QTimeZone>

namespace TimeUtil {

QString toUtcIso(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QString nowUtcIso()
{
    return toUtcIso(QDateTime::currentDateTimeUtc());
}

QString nowLocalIso()
{
    QDateTime local = QDateTime::currentDateTime();
    // parse would take this text for UTC, as it carries no zone.
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime parse(const QString& raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // SQLite writes a blank between date and time.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        return {};
    // The first 19 characters are "yyyy-MM-ddTHH:mm:ss"; looking only after them keeps the dashes
    // of the date from passing for an offset such as "-05:00".
    const bool hasZone = text.endsWith(QLatin1Char('Z'))
        || text.mid(19).contains(QLatin1Char('+')) || text.mid(19).contains(QLatin1Char('-'));
    // Without a zone Qt reads the text as local time. setTimeZone keeps the clock reading and
    // changes only its zone, so 14:02 becomes 14:02 UTC; toUTC alone would shift it by the local
    // offset.
    if (!hasZone)
        t.setTimeZone(QTimeZone::utc());
    return t.toUTC();
}

int compare(const QString& a, const QString& b)
{
    const QDateTime ta = parse(a);
    const QDateTime tb = parse(b);
    if (!ta.isValid() && !tb.isValid())
        return 0;
    if (!ta.isValid())
        return -1;
    if (!tb.isValid())
        return 1;
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

} // namespace TimeUtil
