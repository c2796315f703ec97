#include "banking/TransactionChartData.h"

#include <QLocale>

#include <algorithm>

namespace TransactionChartData {
namespace {

// "MM-dd-yyyy" at the start of the text, read without building a QDate for
// every row (the chart reads the whole journal at every redraw).
struct Day {
    int year = 0, month = 0, day = 0;
    int hour = 0; // from "MM-dd-yyyy HH:mm" when the text has a colon
    bool valid = false;
};

int digits(const QString& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const QChar c = s.at(i);
        if (!c.isDigit() || c.unicode() > '9')
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

Day readDay(const QString& s)
{
    Day d;
    if (s.size() < 10 || s.at(2) != QLatin1Char('-') || s.at(5) != QLatin1Char('-'))
        return d;
    d.month = digits(s, 0, 2);
    d.day = digits(s, 3, 2);
    d.year = digits(s, 6, 4);
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.year < 1 || d.day > QDate(d.year, d.month, 1).daysInMonth())
        return d;
    d.valid = true;
    if (s.contains(QLatin1Char(':')) && s.size() >= 16 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':')) {
        const int h = digits(s, 11, 2);
        if (h >= 0 && h < 24 && digits(s, 14, 2) >= 0)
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
    if (rows.isEmpty()) {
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
