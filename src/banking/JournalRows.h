#pragma once
#include "banking/TransactionModel.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The transactions screen's filter: the search, the type, the date bounds and
// the period ("Today" keeps today's rows only).
struct JournalFilter {
    QString search;
    QString period = QStringLiteral("All");
    QString type = QStringLiteral("All");
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    QDate today = QDate::currentDate();

    // The row's moment when it passes (deleted rows and days that don't read
    // never do), else an invalid one.
    QDateTime passes(const TransactionModel& row) const;
};

// The journal as a report prints it, read by a query of its own on this
// thread's connection, one row at a time.
namespace JournalRows {

// Each row passing the filter, newest moment first, then the highest id.
void each(const JournalFilter& filter, const std::function<void(const TransactionModel&)>& fn);

} // namespace JournalRows
