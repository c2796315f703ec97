#pragma once
#include "core/ListWindow.h"
#include "core/SearchText.h"
#include "core/Sql.h"

#include <QString>

#include <functional>

// A condition over one money table with its bound values: what a list shows,
// what its totals add up and what its report prints are the same rows.
struct MoneyCondition {
    QString sql;
    sql::Params args;

    void add(const QString& condition, const sql::Params& values = {})
    {
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition;
        args += values;
    }
    // The search text held by one of the columns (SearchText's rule; nothing for "").
    void addSearch(const QStringList& columns, const QString& text)
    {
        sql::Params values;
        const QString found = SearchText::condition(columns, text, values);
        if (!found.isEmpty())
            add(found, values);
    }
    bool operator==(const MoneyCondition&) const = default;
};

namespace MoneyQuery {

// The ORDER BY text of a list's order terms.
QString orderBy(const QList<ListOrderTerm>& order);
// A list over one money table: every column, with the rowid as its key and the
// order's values under their own names.
ListQuery listOf(const QString& table, const QList<ListOrderTerm>& order);
// The rows of a table that pass, in the given order, handed over one at a
// time on this thread's connection: taken on the window's thread from the
// screen's controller, read on a report's worker. A failed read throws.
struct MoneyRows {
    QString table;
    MoneyCondition where;
    QString orderBy;

    void each(const std::function<void(const sql::Row&)>& fn) const;
};

} // namespace MoneyQuery
