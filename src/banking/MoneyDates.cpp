#include "banking/MoneyDates.h"

#include <QTime>

namespace MoneyDates {

QDate parseDay(const QString& text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("MM-dd-yyyy"));
}

int secondsOfDay(const QString& text)
{
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("hh:mm:ss AP"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("h:mm:ss AP"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

QString orderKey(const QString& day, const QString& time, qint64 id)
{
    const QDate d = parseDay(day);
    const QString dayPart = d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
    const int s = secondsOfDay(time);
    // Ids are clock numbers of up to 19 digits; a sign-free fixed width sorts them.
    return dayPart + QString::number(s + 1).rightJustified(5, QLatin1Char('0'))
        + QString::number(static_cast<quint64>(id) ^ (quint64(1) << 63)).rightJustified(20, QLatin1Char('0'));
}

} // namespace MoneyDates
