#include "banking/QuickPeriods.h"

namespace QuickPeriods {

std::optional<QDateTime> start(const QString& label, const QDateTime& now)
{
    // Every period takes in the whole of its first day: the rows booked that
    // morning belong to it whatever the time of day now.
    const QDate today = now.date();
    QDate first;
    if (label == QLatin1String("Today"))
        first = today;
    else if (label == QLatin1String("This Week")) // from Monday
        first = today.addDays(-(today.dayOfWeek() - 1));
    else if (label == QLatin1String("This Month"))
        first = QDate(today.year(), today.month(), 1);
    else if (label == QLatin1String("This Year"))
        first = QDate(today.year(), 1, 1);
    else if (label == QLatin1String("Last 30 Days"))
        first = today.addDays(-30);
    else
        return std::nullopt;
    return QDateTime(first, QTime(0, 0));
}

} // namespace QuickPeriods
