#include "products/ExcelDates.h"

#include <QDateTime>

#include <cmath>

namespace ExcelDates {

Kind kindOfBuiltIn(int id)
{
    // 27-36 and 50-58 are the East Asian dates (and, at 32-33, times); their
    // codes differ by the workbook's language.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return Kind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return Kind::Time;
    if (id == 22)
        return Kind::DateTime;
    return Kind::None;
}

Kind kindOfFormat(const QString& code)
{
    bool date = false;
    bool time = false;
    bool m = false; // minutes beside hours or seconds, else months
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i).toLower();
        if (ch == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? code.size() : end;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; anything else is a colour, a locale or a condition.
            if (!inside.isEmpty() && inside.count(inside.at(0)) == inside.size()
                && QStringLiteral("hms").contains(inside.at(0)))
                time = true;
            i = end < 0 ? code.size() : end;
        } else if (ch == QLatin1Char(';')) {
            break; // the first section is the one for positive numbers
        } else if (ch == QLatin1Char('d') || ch == QLatin1Char('y')) {
            date = true;
        } else if (ch == QLatin1Char('h') || ch == QLatin1Char('s')) {
            time = true;
        } else if (ch == QLatin1Char('m')) {
            m = true;
        }
    }
    date = date || (m && !time);
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    return time ? Kind::Time : Kind::None;
}

std::optional<QString> serialText(double serial, Kind kind, bool from1904)
{
    // 2958465 is 9999-12-31 in the 1900 system.
    if (kind == Kind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return std::nullopt;
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
    // The 1900 system counts a 29 February 1900 that never was: days before it
    // start a day later.
    const QDate base = from1904 ? QDate(1904, 1, 1) : (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = base.addDays(days);
    switch (kind) {
    case Kind::Date:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case Kind::Time:
        return time.toString(QStringLiteral("HH:mm:ss"));
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

QString isoText(const QString& text)
{
    const QString t = text.trimmed();
    const QDateTime at = QDateTime::fromString(t, Qt::ISODate);
    if (at.isValid() && t.contains(QLatin1Char('T')))
        return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate day = QDate::fromString(t, Qt::ISODate);
    if (day.isValid())
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime clock = QTime::fromString(t, Qt::ISODate);
    return clock.isValid() ? clock.toString(QStringLiteral("HH:mm:ss")) : text;
}

} // namespace ExcelDates
