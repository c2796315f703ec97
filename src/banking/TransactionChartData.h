#pragma once
#include "banking/TransactionModel.h"
#include "core/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The buckets of the home page's transactions chart: money in and out of the
// journal by hour of today ("Today"), by day of this month (any other period)
// or by month of this year ("Yearly"). Summed by SQL over the index on the
// journal's day, one sum per day of the period; a booking then moves its own
// bucket. A date that doesn't read as "MM-dd-yyyy" and a row marked deleted
// are in no bucket.
namespace TransactionChartData {

struct Bucket {
    QString label; // "0:00", "17", "Jan"
    Money cashIn;
    Money cashOut;
};

struct Chart {
    // Empty when the buckets are drawn, else the text key of what shows
    // instead: "no_transaction_data_available" or "no_transactions_for_today".
    QString emptyKey;
    QList<Bucket> buckets;
    double top = 120;  // of the value axis, which starts at 0
    double step = 20;  // between grid lines: top / 6
    int labelEvery = 1; // bucket labels shown at every n-th bucket from the first
    QString period;    // "Today", "Monthly" or "Yearly", as drawn
    QDate day;         // the day "now" fell on when built
};

// Reads the journal's sums for the period around now.
Chart build(const QString& timeFrame, const QDateTime& now);
// Adds one live row stored since the chart was built; false when the chart
// must be built again instead (it showed no chart, or the day has changed).
bool add(Chart& chart, const TransactionModel& row, const QDateTime& now);
// The statement that sums a period's journal by day ("Yearly", "Monthly" or
// "Today"), its first and last day bound to it.
QString sumStatement(const QString& period);
// The axis from the highest bar: peaks up to 100 all scale as 100.
void scale(Chart& chart);

} // namespace TransactionChartData
