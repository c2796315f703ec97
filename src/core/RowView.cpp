/*
 * Reads columns by name, from a map or from a statement's current row. eachRow prepares and binds
 * a query, then rewinds one shared ColumnIndex before each row, so the first row resolves the
 * names and later rows replay their positions.
 */
#include "core/RowView.h"

#include <cstring>

namespace sql {

ColumnIndex::ColumnIndex(SQLite::Statement& st)
{
    const int n = st.getColumnCount();
    for (int i = 0; i < n; ++i)
        m_names << QByteArray(st.getColumnName(i));
}

int ColumnIndex::of(const char* name) const
{
    // Compared by content: a name's buffer may be reused for another name.
    if (m_next < m_seen.size() && m_seen[m_next].first == name)
        return m_seen[m_next++].second;
    // Out of turn, as when a record skips a field: the cursor moves to just after the hit, so the
    // reads that follow match at once again.
    for (size_t i = 0; i < m_seen.size(); ++i) {
        if (m_seen[i].first == name) {
            m_next = i + 1;
            return m_seen[i].second;
        }
    }
    int found = -1;
    for (int i = 0; i < m_names.size(); ++i) {
        if (std::strcmp(m_names.at(i).constData(), name) == 0) {
            found = i;
            break;
        }
    }
    // A missing column is remembered too, as -1, so later rows don't search the names again.
    m_seen.emplace_back(name, found);
    m_next = m_seen.size();
    return found;
}

QVariant RowView::value(const char* column) const
{
    if (m_map)
        return m_map->value(QString::fromLatin1(column));
    const int i = m_columns->of(column);
    return i < 0 ? QVariant() : columnValue(m_st->getColumn(i));
}

void eachRow(const QString& statement, const Params& params, const std::function<void(const RowView&)>& fn)
{
    Prepared p(statement);
    SQLite::Statement& st = p.statement();
    bind(st, params);
    const ColumnIndex columns(st);
    const RowView view(st, columns);
    while (st.executeStep()) {
        columns.rewind();
        fn(view);
    }
}

} // namespace sql
