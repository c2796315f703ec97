/*
 * Puts a recursive counter in front of an insert, so that one statement writes a whole range of
 * rows.
 */
#include "CountedRows.h"

#include "core/Sql.h"

namespace CountedRows {

QString statement(const QString& insertSelect)
{
    // The counter yields its first value before it tests the limit: from 5 to 3 still inserts row
    // 5.
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) ") + insertSelect;
}

int insert(const QString& insertSelect, qint64 from, qint64 to, const QVariantList& params)
{
    return sql::exec(statement(insertSelect), QVariantList{from, to} + params);
}

} // namespace CountedRows
