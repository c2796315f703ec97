#include "banking/TransactionChartData.h"

#include "banking/MoneyDates.h"

#include <QLocale>

#include <algorithm>

namespace TransactionChartData {
namespace {

// "MM-dd-yyyy" at the start of the text, and the hour of "MM-dd-yyyy HH:mm".
struct Day {
    int year = 0, month = 0, day = 0;
    int hour = 0;
    bool valid = false;
};

Day readDay(const QString& s)
{
    Day d;
    const MoneyDates::Day date = MoneyDates::readDay(QStringView(s).left(10));
    if (!date.valid())
        return d;
    d.year = date.year;
    d.month = date.month;
    d.day = date.day;
    d.valid = true;
    if (s.size() >= 16 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':')) {
        const auto twoDigits = [&s](int at) {
            const bool ok = s.at(at).isDigit() && s.at(at).unicode() <= '9' && s.at(at + 1).isDigit()
                && s.at(at + 1).unicode() <= '9';
            return ok ? (s.at(at).unicode() - '0') * 10 + (s.at(at + 1).unicode() - '0') : -1;
        };
        const int h = twoDigits(11);
        if (h >= 0 && h < 24 && twoDigits(14) >= 0)
            d.hour = h;
    }
    return d;
}

} // namespace

Chart build(const QList<TransactionModel>& rows, const QString& timeFrame, const QDateTime& now)
{
    Chart chart;
    chart.period = timeFrame == QLatin1String("Yearly") || timeFrame == QLatin1String("Today") ? timeFrame
                                                                                                : QStringLiteral("Monthly");
    // Rows marked deleted are gone from the journal, as on its screen.
    const bool anyLive = std::any_of(rows.begin(), rows.end(), [](const TransactionModel& r) { return r.is_deleted != 1; });
    if (!anyLive) {
        chart.emptyKey = QStringLiteral("no_transaction_data_available");
        scale(chart);
        return chart;
    }
    const QDate today = now.date();
    int count = 0;
    if (chart.period == QLatin1String("Today")) {
        count = 24;
        chart.labelEvery = 4;
        for (int h = 0; h < count; ++h)
            chart.buckets.append({QString::number(h) + QStringLiteral(":00"), {}, {}});
    } else if (chart.period == QLatin1String("Yearly")) {
        count = 12;
        const QLocale english(QLocale::English);
        for (int m = 1; m <= count; ++m)
            chart.buckets.append({english.monthName(m, QLocale::ShortFormat), {}, {}});
    } else {
        count = today.daysInMonth();
        chart.labelEvery = 5;
        for (int d = 1; d <= count; ++d)
            chart.buckets.append({QString::number(d), {}, {}});
    }

    bool anyToday = false;
    for (const TransactionModel& row : rows) {
        if (row.is_deleted == 1)
            continue;
        const Day d = readDay(row.date);
        if (!d.valid || d.year != today.year())
            continue;
        int i = -1;
        if (chart.period == QLatin1String("Yearly"))
            i = d.month - 1;
        else if (d.month == today.month()) {
            if (chart.period == QLatin1String("Monthly"))
                i = d.day - 1;
            else if (d.day == today.day())
                i = d.hour;
        }
        if (i < 0)
            continue;
        anyToday = true;
        Bucket& b = chart.buckets[i];
        b.cashIn += Money::fromDouble(row.cash_in);
        b.cashOut += Money::fromDouble(row.cash_out);
    }
    if (chart.period == QLatin1String("Today") && !anyToday) {
        chart.buckets.clear();
        chart.emptyKey = QStringLiteral("no_transactions_for_today");
    }
    scale(chart);
    return chart;
}

void scale(Chart& chart)
{
    Money peak = Money::fromCents(100 * 100);
    if (!chart.buckets.isEmpty()) {
        peak = chart.buckets.first().cashIn;
        for (const Bucket& b : chart.buckets)
            peak = std::max({peak, b.cashIn, b.cashOut});
    }
    const double base = std::max(peak.toDouble(), 100.0);
    chart.top = base * 1.2;
    chart.step = base / 5;
}

} // namespace TransactionChartData
