/*
 * Turns the stored day and time texts into dates, plain numbers and sort keys. Text that does not
 * read gives an invalid or -1 result rather than an error, and the sort key maps those results to
 * its lowest values, so such rows still get a place in the order.
 */
#include "banking/MoneyDates.h"


#include <QTime>

namespace MoneyDates {

QDate parseDay(const QString& text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(text, QStringLiteral("MM-dd-yyyy"));
}

namespace {
// The caller must have checked that the view reaches at + n characters. One non-digit makes the
// whole result -1.
int digits(QStringView s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}
} // namespace

Day readDay(QStringView s)
{
    if (s.size() != 10 || s.at(2) != QLatin1Char('-') || s.at(5) != QLatin1Char('-'))
        return {};
    const int month = digits(s, 0, 2);
    const int day = digits(s, 3, 2);
    const int year = digits(s, 6, 4);
    // Month and year are checked first so that daysInMonth is asked of a real month. The -1 of an
    // unreadable part fails the same lower bounds. For 02-30-2024, 30 is above 29 and the text is
    // refused.
    if (month < 1 || month > 12 || day < 1 || year < 1 || day > QDate(year, month, 1).daysInMonth())
        return {};
    return {year, month, day};
}

Day dayOf(const QDate& date)
{
    return date.isValid() ? Day{date.year(), date.month(), date.day()} : Day{};
}

int secondsOfDay(const QString& text)
{
    const QString t = text.trimmed();
    // The 12-hour forms are tried before the 24-hour one: "01:15:00 PM" gives 47700, and so does
    // "13:15:00".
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
    // Adding 1 turns the unreadable -1 into 00000, ahead of midnight's 00001. Flipping the id's
    // top bit puts negative ids before positive ones as unsigned numbers, and 20 digits hold the
    // largest of them.
    const int s = secondsOfDay(time);
    // Ids are clock numbers of up to 19 digits; a sign-free fixed width sorts them.
    return dayPart + QString::number(s + 1).rightJustified(5, QLatin1Char('0'))
        + QString::number(static_cast<quint64>(id) ^ (quint64(1) << 63)).rightJustified(20, QLatin1Char('0'));
}

} // namespace MoneyDates
