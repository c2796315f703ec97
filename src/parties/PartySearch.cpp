/*
 * Finds parties by name or phone among a table's rows that are not deleted, either read at once
 * for suggestions or described as a query for a list to run.
 */
#include "parties/PartySearch.h"

#include "core/Log.h"
#include "core/SearchText.h"

namespace PartySearch {

QList<sql::Row> rows(const QString& table, const QString& text, int limit, bool byId)
{
    // An empty text is held by every name.
    sql::Params args;
    // The name condition adds its values to args first, matching its place in the statement; the
    // values appended below must keep the order of the remaining placeholders.
    QString name = SearchText::condition({QStringLiteral("name")}, text, args);
    if (name.isEmpty())
        name = QStringLiteral("name IS NOT NULL");
    args << text << byId << text << limit;
    try {
        return sql::query(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table) + QStringLiteral(" WHERE is_deleted = 0 AND (")
                              + name
                              + QStringLiteral(" OR instr(phone, ?) > 0 OR (? AND instr(CAST(id AS TEXT), ?) > 0)) ORDER BY rowid LIMIT ?"),
                          args);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error searching ") + table + QStringLiteral(": ") + sql::describe(e));
        return {};
    }
}

ListQuery listQuery(const QString& table, const QString& condition)
{
    // The extra condition is joined without brackets, so one containing OR must bring its own.
    ListQuery q = ListQuery::inTableOrder(sql::quoteIdentifier(table), QStringLiteral("is_deleted = 0")
                                              + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition));
    q.searchColumns = {QStringLiteral("name"), QStringLiteral("phone")};
    return q;
}

} // namespace PartySearch
