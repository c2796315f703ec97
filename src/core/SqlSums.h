#pragma once
#include <QString>

namespace sql {

// "CAST(ROUND(COALESCE(<expression>, 0) * 100) AS INTEGER)": a money
// expression in whole cents, so a SUM of it adds exactly.
QString cents(const QString& expression);

} // namespace sql
