#pragma once
#include <QDate>
#include <QString>

// The day and time texts of the money rows ("MM-dd-yyyy", "hh:mm:ss AM").
namespace MoneyDates {

// The day of a "MM-dd-yyyy" text; invalid when it is not one.
QDate parseDay(const QString& text);

// The same reading without building a QDate, for the home page's figures that
// read every row's date at each change: year 0 when the text is not a day.
struct Day {
    int year = 0, month = 0, day = 0;
    bool valid() const { return year > 0; }
    bool operator==(const Day&) const = default;
};
Day readDay(QStringView text);
Day dayOf(const QDate& date);
// Seconds since midnight of a "hh:mm:ss AM" text read with its mark (12:30 PM
// is before 01:15 PM); -1 when it does not read.
int secondsOfDay(const QString& text);
// A text that sorts rows by day, then time of day, then id (all ascending);
// rows whose day does not read sort first.
QString orderKey(const QString& day, const QString& time, qint64 id);

} // namespace MoneyDates
