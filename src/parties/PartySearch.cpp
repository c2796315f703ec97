#include "parties/PartySearch.h"

#include "core/Log.h"

namespace PartySearch {
namespace {

QString likePattern(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

QList<sql::Row> rows(const QString& table, const QString& text, int limit, bool byId)
{
    try {
        return sql::query(QStringLiteral("SELECT * FROM ") + sql::quoteIdentifier(table)
                              + QStringLiteral(" WHERE is_deleted = 0 AND (name LIKE ? ESCAPE '\\' OR instr(phone, ?) > 0"
                                               " OR (? AND instr(CAST(id AS TEXT), ?) > 0)) ORDER BY rowid LIMIT ?"),
                          {likePattern(text), text, byId, text, limit});
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error searching ") + table + QStringLiteral(": ") + sql::describe(e));
        return {};
    }
}

ListQuery listQuery(const QString& table, const QString& condition)
{
    ListQuery q;
    q.columns = QStringLiteral("rowid AS list_rowid, *");
    q.from = sql::quoteIdentifier(table);
    q.where = QStringLiteral("is_deleted = 0") + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
    q.searchColumns = {QStringLiteral("name"), QStringLiteral("phone")};
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_rowid");
    return q;
}

} // namespace PartySearch
