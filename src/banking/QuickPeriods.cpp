#include "banking/QuickPeriods.h"

namespace QuickPeriods {

std::optional<QDateTime> start(const QString& label, const QDateTime& now)
{
    const QDate today = now.date();
    if (label == QLatin1String("Today"))
        return QDateTime(today, QTime(0, 0));
    if (label == QLatin1String("This Week")) // Monday, at the time of day of now
        return now.addDays(-(today.dayOfWeek() - 1));
    if (label == QLatin1String("This Month"))
        return QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0));
    if (label == QLatin1String("This Year"))
        return QDateTime(QDate(today.year(), 1, 1), QTime(0, 0));
    if (label == QLatin1String("Last 30 Days"))
        return now.addDays(-30);
    return std::nullopt;
}

} // namespace QuickPeriods
