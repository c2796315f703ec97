#include "banking/MoneyQuery.h"

namespace MoneyQuery {

QString orderBy(const QList<ListOrderTerm>& order)
{
    QStringList terms;
    for (const ListOrderTerm& t : order)
        terms << t.expr + (t.descending ? QStringLiteral(" DESC") : QString());
    return terms.join(QStringLiteral(", "));
}

ListQuery listOf(const QString& table, const QList<ListOrderTerm>& order)
{
    ListQuery q;
    q.columns = QStringLiteral("*");
    for (const ListOrderTerm& t : order) {
        if (t.expr != t.column)
            q.columns += QStringLiteral(", ") + t.expr + QStringLiteral(" AS ") + t.column;
    }
    q.from = table;
    q.order = order;
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("row_key");
    return q;
}

void MoneyRows::each(const std::function<void(const sql::Row&)>& fn) const
{
    // One statement, not slices: a reader holds back no writer, and these
    // orders end in columns that may be NULL (id), which no keyset condition
    // can resume after exactly.
    sql::each(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where.sql + QStringLiteral(" ORDER BY ") + orderBy,
              where.args, fn);
}

} // namespace MoneyQuery
