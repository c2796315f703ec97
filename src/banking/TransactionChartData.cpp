/*
 * Sums the journal into chart buckets and derives the value axis from the tallest bar. build()
 * lays out empty buckets for the period, runs sumStatement() and sends the result rows through
 * readDay(), bucketOf() and addTo(), the same path add() uses for a single booking, so both routes
 * place a row alike. The chart carries its own period and day, and those decide where a row
 * belongs, not the current clock. Buckets have to exist before anything is summed, since an index
 * outside the list is dropped silently, and scale() has to follow a change to them.
 */
#include "banking/TransactionChartData.h"

#include "banking/MoneyDates.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/SqlSums.h"

#include <QLocale>

#include <algorithm>

namespace TransactionChartData {
namespace {

// A journal date: "MM-dd-yyyy" at the start of the text, and the hour of
// "MM-dd-yyyy HH:mm" (0 without one).
struct Day {
    MoneyDates::Day date;
    int hour = 0;
};

Day readDay(const QString& s)
{
    // A text shorter than ten characters is passed whole. Without a valid day the hour stays 0 and
    // bucketOf() turns the row away.
    Day d{MoneyDates::readDay(QStringView(s).left(10))};
    // Size 16 covers index 15, the last one read below. "03-09-2024 14:35" has its space at 10 and
    // its colon at 13.
    if (d.date.valid() && s.size() >= 16 && s.at(10) == QLatin1Char(' ') && s.at(13) == QLatin1Char(':')) {
        // isDigit() also accepts digits of other scripts; the bound at '9' leaves the ASCII ones,
        // so subtracting '0' gives 0 to 9. "14" gives 14, "1x" gives -1.
        const auto twoDigits = [&s](int at) {
            const bool ok = s.at(at).isDigit() && s.at(at).unicode() <= '9' && s.at(at + 1).isDigit()
                && s.at(at + 1).unicode() <= '9';
            return ok ? (s.at(at).unicode() - '0') * 10 + (s.at(at + 1).unicode() - '0') : -1;
        };
        const int h = twoDigits(11);
        // The minutes only need to be two digits; "24:00" and "14:x5" both keep hour 0.
        if (h >= 0 && h < 24 && twoDigits(14) >= 0)
            d.hour = h;
    }
    return d;
}

// The bucket a day falls in, -1 for none.
int bucketOf(const Chart& chart, const Day& d)
{
    const QDate today = chart.day;
    if (!d.date.valid() || d.date.year != today.year())
        return -1;
    // Months and days count from 1, buckets from 0. On a chart built on 17 March, a row of 5 March
    // goes to bucket 2 when Yearly, to bucket 4 when Monthly and to none when Today.
    if (chart.period == QLatin1String("Yearly"))
        return d.date.month - 1;
    if (d.date.month != today.month())
        return -1;
    if (chart.period == QLatin1String("Monthly"))
        return d.date.day - 1;
    return d.date.day == today.day() ? d.hour : -1;
}

void addTo(Chart& chart, const Day& d, Money in, Money out)
{
    const int i = bucketOf(chart, d);
    // Also covers a chart whose buckets were cleared.
    if (i < 0 || i >= chart.buckets.size())
        return;
    chart.buckets[i].cashIn += in;
    chart.buckets[i].cashOut += out;
}

bool anyLiveRow()
{
    // EXISTS stops at the first live row, so the journal is not counted.
    return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM transections WHERE is_deleted = 0)")).toBool();
}

// One sum per day of the period (and per hour for today), each day checked
// as a calendar day by the same reader a single row goes through.
void sumFromJournal(Chart& chart)
{
    const QDate today = chart.day;
    // Both bounds are inclusive. The whole year is the default, narrowed below: Monthly in
    // February 2024 runs from the 1st to the 29th.
    QDate first(today.year(), 1, 1);
    QDate last(today.year(), 12, 31);
    if (chart.period == QLatin1String("Monthly")) {
        first = QDate(today.year(), today.month(), 1);
        last = QDate(today.year(), today.month(), today.daysInMonth());
    } else if (chart.period == QLatin1String("Today")) {
        first = last = today;
    }
    const sql::Params days{SqlDates::sortableValue(first), SqlDates::sortableValue(last)};
    sql::each(sumStatement(chart.period), days, [&chart](const sql::Row& r) {
        const QString day = r.value(QStringLiteral("day")).toString(); // yyyyMMdd
        // Puts the key back into the journal's own form for readDay(): "20240309" with the rest "
        // 14:35" becomes "03-09-2024 14:35". For Today, rows of 14:05 and 14:35 arrive as two
        // groups and add up in bucket 14.
        const QString stored = day.mid(4, 2) + QLatin1Char('-') + day.mid(6, 2) + QLatin1Char('-') + day.left(4)
            + r.value(QStringLiteral("rest")).toString();
        addTo(chart, readDay(stored), Money::fromCents(r.value(QStringLiteral("cents_in")).toLongLong()),
              Money::fromCents(r.value(QStringLiteral("cents_out")).toLongLong()));
    });
}

} // namespace

QString sumStatement(const QString& period)
{
    const QString key = SqlDates::readable(QStringLiteral("substr(date, 1, 10)"));
    // The hour only matters today; a text after the day is read only then.
    // Grouped by the day alone, the rows come in the day index's order and
    // are summed as they come, without sorting the year's rows first.
    const bool today = period == QLatin1String("Today");
    // One arg() call replaces the five markers together, so a percent sign inside an inserted
    // expression is not taken for a marker.
    return QStringLiteral("SELECT %1 AS day, %2 AS rest, SUM(%3) AS cents_in, SUM(%4) AS cents_out "
                          "FROM transections WHERE is_deleted = 0 AND %1 BETWEEN ? AND ? GROUP BY %5")
        .arg(key, today ? QStringLiteral("substr(date, 11)") : QStringLiteral("''"),
             sql::cents(QStringLiteral("cash_in")), sql::cents(QStringLiteral("cash_out")),
             today ? QStringLiteral("day, rest") : key);
}

Chart build(const QString& timeFrame, const QDateTime& now)
{
    Chart chart;
    chart.day = now.date();
    // An unknown time frame becomes Monthly here, so the comparisons further down meet only three
    // names.
    chart.period = timeFrame == QLatin1String("Yearly") || timeFrame == QLatin1String("Today") ? timeFrame
                                                                                                : QStringLiteral("Monthly");
    try {
        // Rows marked deleted are gone from the journal, as on its screen.
        if (!anyLiveRow()) {
            chart.emptyKey = QStringLiteral("no_transaction_data_available");
            scale(chart);
            return chart;
        }
        const QDate today = chart.day;
        if (chart.period == QLatin1String("Today")) {
            chart.labelEvery = 4;
            for (int h = 0; h < 24; ++h)
                chart.buckets.append({QString::number(h) + QStringLiteral(":00"), {}, {}});
        } else if (chart.period == QLatin1String("Yearly")) {
            // The month names stay English whatever the system's language is.
            const QLocale english(QLocale::English);
            for (int m = 1; m <= 12; ++m)
                chart.buckets.append({english.monthName(m, QLocale::ShortFormat), {}, {}});
        } else {
            chart.labelEvery = 5;
            for (int d = 1; d <= today.daysInMonth(); ++d)
                chart.buckets.append({QString::number(d), {}, {}});
        }
        sumFromJournal(chart);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error reading the transactions chart: ") + sql::describe(e));
        // The read may have failed halfway; clearing keeps partial sums from being drawn, and the
        // key set next skips the check for Today below.
        chart.buckets.clear();
        chart.emptyKey = QStringLiteral("no_transaction_data_available");
    }
    if (chart.period == QLatin1String("Today") && chart.emptyKey.isEmpty()
        && std::all_of(chart.buckets.begin(), chart.buckets.end(),
                       [](const Bucket& b) { return b.cashIn == Money() && b.cashOut == Money(); })) {
        // Whether any row fell on today, even with nothing in or out.
        const bool anyToday = sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM transections WHERE is_deleted = 0 AND ")
                                              + SqlDates::readable(QStringLiteral("substr(date, 1, 10)")) + QStringLiteral(" = ?)"),
                                          {SqlDates::sortableValue(chart.day)})
                                  .toBool();
        if (!anyToday) {
            chart.buckets.clear();
            chart.emptyKey = QStringLiteral("no_transactions_for_today");
        }
    }
    scale(chart);
    return chart;
}

bool add(Chart& chart, const TransactionModel& row, const QDateTime& now)
{
    // A deleted row belongs in no bucket, so the chart is already right and needs no rebuild.
    if (row.is_deleted != 0)
        return true;
    if (!chart.emptyKey.isEmpty() || now.date() != chart.day)
        return false;
    // A row dated outside the period is dropped by addTo() and still returns true, since the chart
    // is correct without it.
    addTo(chart, readDay(row.date), Money::fromDouble(row.cash_in), Money::fromDouble(row.cash_out));
    scale(chart);
    return true;
}

void scale(Chart& chart)
{
    // In cents, so 100.00: the peak of a chart without buckets.
    Money peak = Money::fromCents(100 * 100);
    if (!chart.buckets.isEmpty()) {
        peak = chart.buckets.first().cashIn;
        for (const Bucket& b : chart.buckets)
            peak = std::max({peak, b.cashIn, b.cashOut});
    }
    // The floor of 100 keeps the step above zero when the bars are all empty. A peak of 250.00
    // gives a top of 300 and a step of 50; a peak of 40.00 gives 120 and 20.
    const double base = std::max(peak.toDouble(), 100.0);
    chart.top = base * 1.2;
    chart.step = base / 5;
}

} // namespace TransactionChartData
