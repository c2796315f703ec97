#pragma once
#include <QString>

namespace sql {

// "CAST(ROUND(COALESCE(<expression>, 0) * 100) AS INTEGER)": a money
// expression in whole cents, so a SUM of it adds exactly.
QString cents(const QString& expression);

// What an invoice row (sales or purchases) left on credit: its NetAmount less
// what was Paid on it, never below 0 (change handed back is not credit).
QString unpaid();

} // namespace sql
