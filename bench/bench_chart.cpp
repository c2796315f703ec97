// The home page's transactions chart sums its buckets by SQL over the index
// on the journal's day. Here: the buckets of each period over a journal of
// 100,000 rows spread over this year (one in fifty dated today), beside the
// plain SQLite GROUP BY that sums the same rows, as ratios; the sums are
// checked to agree.
#include "BenchKit.h"

#include "banking/TransactionChartData.h"
#include "core/Booking.h"
#include "core/Sql.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 15;

using BenchKit::median;
using BenchKit::ms;

// Every row goes in under one booking, committed after the last insert. Dates run from 1 January
// to today and never past it, so the yearly figures cover the whole journal whatever day the
// benchmark runs.
void fillJournal(const QDate& today)
{
    Booking booking;
    sql::Prepared insert(QStringLiteral("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, "
                                        "cash_in, cash_out, date, shopId, sync_status) "
                                        "VALUES (?, ?, 1, 'Sale', 'Cash', 'Sale', ?, ?, ?, '0', 'synced')"));
    const QDate first(today.year(), 1, 1);
    // Counts both ends: on 10 January daysTo() gives 9 and days is 10, so offsets 0 to 9 end on
    // today. On 1 January the + 1 keeps the modulo below from dividing by zero.
    const int days = int(first.daysTo(today)) + 1;
    for (int i = 0; i < kRows; ++i) {
        const QDate day = i % 50 == 0 ? today : first.addDays(i % days);
        QString date = day.toString(QStringLiteral("MM-dd-yyyy"));
        // The hour is padded to two digits because the plain query reads it with substr(date, 12,
        // 2). Row 350 is dated today and gets " 14:15" (350 % 24 = 14); rows without a time count
        // as hour 0.
        if (i % 7 == 0)
            date += QStringLiteral(" %1:15").arg(i % 24, 2, 10, QLatin1Char('0'));
        // Amounts are multiples of a quarter, which a double holds exactly, so summing in a
        // different order cannot make the two totals disagree.
        insert.exec({qint64(i + 1), QStringLiteral("t-%1").arg(i), (i % 13) * 10.25, (i % 5) * 3.5, date});
    }
    booking.commit();
}

struct GroupBy {
    const char* period;
    QString statement;
    sql::Params params;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    // The clock is read once: the rows, the chart and the plain parameters share one day even when
    // the run crosses midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate today = now.date();
    fillJournal(today);

    const QString year = QString::number(today.year());
    // Compared as text with substr(date, 1, 2), so March must be "03"; "3" would match nothing.
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    // Starts with a comma and ends with WHERE: each statement puts its bucket expression before it
    // and its condition after.
    const QString sums = QStringLiteral(", SUM(cash_in) AS cash_in, SUM(cash_out) AS cash_out FROM transections WHERE ");
    const GroupBy plain[] = {
        {"Today",
         QStringLiteral("SELECT CASE WHEN instr(date, ':') > 0 THEN CAST(substr(date, 12, 2) AS INTEGER) ELSE 0 END AS h")
             + sums + QStringLiteral("substr(date, 1, 10) = ? GROUP BY h"),
         {today.toString(QStringLiteral("MM-dd-yyyy"))}},
        {"Monthly",
         QStringLiteral("SELECT CAST(substr(date, 4, 2) AS INTEGER) AS d") + sums
             + QStringLiteral("substr(date, 7, 4) = ? AND substr(date, 1, 2) = ? GROUP BY d"),
         {year, month}},
        {"Yearly", QStringLiteral("SELECT CAST(substr(date, 1, 2) AS INTEGER) AS m") + sums
                       + QStringLiteral("substr(date, 7, 4) = ? GROUP BY m"),
         {year}},
    };

    std::printf("journal of %d rows over this year; median of %d rounds each\n",
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM transections")).toInt(), kRounds);
    for (const GroupBy& g : plain) {
        QList<double> chartMs, sqlMs;
        TransactionChartData::Chart chart;
        QList<sql::Row> grouped;
        // The two sides take turns within a round, so a slow spell of the machine tends to fall on
        // both.
        for (int r = 0; r < kRounds; ++r) {
            QElapsedTimer t;
            t.start();
            chart = TransactionChartData::build(QString::fromLatin1(g.period), now);
            chartMs << ms(t);
            t.restart();
            grouped = sql::query(g.statement, g.params);
            sqlMs << ms(t);
        }
        // Adds up cash_in over the buckets of the last round. Buckets without rows, which GROUP BY
        // leaves out, do not change the total.
        Money chartIn, sqlIn;
        for (const TransactionChartData::Bucket& b : chart.buckets)
            chartIn += b.cashIn;
        for (const sql::Row& row : grouped)
            sqlIn += Money::fromDouble(row.value(QStringLiteral("cash_in")).toDouble());
        std::printf("%-8s %2d buckets: chart %.2f ms, GROUP BY %.2f ms, ratio %.2fx; sums %s\n", g.period,
                    int(chart.buckets.size()), median(chartMs), median(sqlMs), median(chartMs) / median(sqlMs),
                    chartIn == sqlIn ? "agree" : "DIFFER");
    }
    return 0;
}
