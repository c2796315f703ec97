#pragma once
#include "core/Sql.h"

#include <QDate>

// Dates are stored as "MM-dd-yyyy" text; lists sort and narrow by the
// sortable "yyyyMMdd" form of that text. Indexes on such a column are made on
// exactly this expression, so one function writes it for every list.
namespace SqlDates {

// "(substr(c, 7, 4) || substr(c, 1, 2) || substr(c, 4, 2))"
QString sortable(const QString& column);
// Times are stored as "hh:mm:ss AP": the seconds since midnight, 12 AM
// being hour 0 and 12 PM hour 12.
QString sortableTime(const QString& column);
// A date in the sortable form ("20261215").
QString sortableValue(const QDate& date);
// "<sortable> BETWEEN ? AND ?" and its two values (the dates in either order).
QString between(const QString& column, const QDate& start, const QDate& end, sql::Params& args);

} // namespace SqlDates
