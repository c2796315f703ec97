#pragma once
#include "banking/TransactionModel.h"
#include "core/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The buckets of the home page's transactions chart: money in and out of the
// journal by hour of today ("Today"), by day of this month (any other period)
// or by month of this year ("Yearly"). Computed in one pass over the journal,
// each date read once; a date that doesn't read as "MM-dd-yyyy" and a row
// marked deleted are in no bucket.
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
};

Chart build(const QList<TransactionModel>& rows, const QString& timeFrame, const QDateTime& now);
// The axis from the highest bar: peaks up to 100 all scale as 100.
void scale(Chart& chart);

} // namespace TransactionChartData
