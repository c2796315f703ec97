/*
 * Turns a list description into SQL and keeps the count and a few pages of the result in memory.
 * row() checks its index against count(), then takes the row from page(), which reads a page only
 * when it is not kept. Count, pages and figures share whereClause(), so they cover the same rows;
 * a change of search, filter or order drops both count and pages through invalidate(). A page
 * starts from the last row of the page before it when that one is still kept, and by OFFSET
 * otherwise.
 */
#include "core/ListWindow.h"

#include "core/SearchText.h"

#include <algorithm>

namespace {

QString orderBy(const QList<ListOrderTerm>& order)
{
    QStringList terms;
    for (const ListOrderTerm& t : order)
        terms << t.expr + (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

// The condition that starts a page right after `last`, by the order's own
// index instead of skipping rows: possible when every term runs one way and
// none of last's values is NULL.
bool keysetAfter(const QList<ListOrderTerm>& order, const sql::Row& last, QString& condition, sql::Params& args)
{
    if (order.isEmpty() || last.isEmpty())
        return false;
    QStringList exprs;
    QStringList marks;
    sql::Params values;
    for (const ListOrderTerm& t : order) {
        // One comparison sign serves the whole row value, so mixed directions can't be expressed
        // and fall back to OFFSET.
        if (t.descending != order.first().descending)
            return false;
        const QVariant v = last.value(t.column);
        // A NULL bound would make the comparison NULL for rows that tie up to that term, and the
        // page would lose them.
        if (!v.isValid() || v.isNull())
            return false;
        exprs << t.expr;
        marks << QStringLiteral("?");
        values << v;
    }
    // Row values compare term by term: after a last row of (5, 9) ascending, (5, 10) and (6, 1)
    // pass while (5, 8) does not.
    condition = QStringLiteral("(%1) %2 (%3)")
                    .arg(exprs.join(QStringLiteral(", ")), order.first().descending ? QStringLiteral("<") : QStringLiteral(">"),
                         marks.join(QStringLiteral(", ")));
    args << values;
    return true;
}

} // namespace

ListQuery ListQuery::inTableOrder(const QString& from, const QString& where)
{
    ListQuery q;
    // The alias gives the rowid a name in the row that is read, which both the keyset condition
    // and the key look-ups need.
    q.columns = QStringLiteral("rowid AS list_rowid, *");
    q.from = from;
    q.where = where;
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_rowid");
    return q;
}

ListWindow::ListWindow(ListQuery query, int pageSize)
    : m_query(std::move(query))
    , m_pageSize(std::max(1, pageSize))
{
}

QString ListWindow::keyName() const
{
    return m_query.keyColumn.isEmpty() ? m_query.key : m_query.keyColumn;
}

QString ListWindow::whereClause(sql::Params& args) const
{
    // Each part's values are appended in the order its text is joined, since the placeholders are
    // positional. The parentheses keep an OR inside one condition from reaching past the AND that
    // joins it to the next.
    QStringList parts;
    if (!m_query.where.isEmpty()) {
        parts << QLatin1Char('(') + m_query.where + QLatin1Char(')');
        args << m_query.whereArgs;
    }
    if (!m_filter.isEmpty()) {
        parts << QLatin1Char('(') + m_filter + QLatin1Char(')');
        args << m_filterArgs;
    }
    const QString search = SearchText::condition(m_query.searchColumns, m_search, args);
    if (!search.isEmpty())
        parts << search;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

int ListWindow::count()
{
    if (m_count < 0) {
        sql::Params args;
        const QString where = whereClause(args);
        m_count = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + m_query.from + where, args).toInt();
    }
    return m_count;
}

sql::Row ListWindow::row(int i)
{
    if (i < 0 || i >= count())
        return {};
    const QList<sql::Row>& rows = page(i / m_pageSize);
    const int at = i % m_pageSize;
    // The count and the page are separate reads, so a page can come back shorter than the count
    // implies; the row is then empty instead of out of range.
    return at < rows.size() ? rows.at(at) : sql::Row();
}

QVariant ListWindow::keyAt(int i)
{
    return row(i).value(keyName());
}

QVariant ListWindow::readKeyAt(int i) const
{
    // Looks at the kept pages directly, so it runs no statement and leaves their recency alone. A
    // negative i can land on page 0 here, which is why i >= 0 is tested before the row is taken.
    const auto it = m_pages.constFind(i / m_pageSize);
    const int at = i % m_pageSize;
    return i >= 0 && it != m_pages.cend() && at < it->size() ? it->at(at).value(keyName()) : QVariant();
}

const QList<sql::Row>& ListWindow::page(int index)
{
    // Moves the page to the most recent end, so the eviction below takes the page unused for
    // longest and never the one being read.
    m_recent.removeOne(index);
    m_recent.append(index);
    if (!m_pages.contains(index)) {
        // Read before anything is evicted: the page before this one may be next to go, and its
        // last row is what the keyset start needs. The reference returned holds only until a later
        // read evicts the page or invalidate() clears it.
        QList<sql::Row> rows = readPage(index);
        while (m_recent.size() > kPagesKept)
            m_pages.remove(m_recent.takeFirst());
        m_pages.insert(index, std::move(rows));
    }
    return *m_pages.constFind(index);
}

QList<sql::Row> ListWindow::readPage(int index)
{
    return sql::query(pageStatement(index, "SELECT "), m_pageArgs);
}

QString ListWindow::pagePlan()
{
    QStringList steps;
    for (const sql::Row& r : sql::query(pageStatement(0, "EXPLAIN QUERY PLAN SELECT "), m_pageArgs))
        steps << r.value(QStringLiteral("detail")).toString();
    return steps.join(QLatin1Char('\n'));
}

QString ListWindow::pageStatement(int index, const char* verb)
{
    sql::Params args;
    QString where = whereClause(args);
    QString after;
    sql::Params afterArgs;
    const auto before = m_pages.constFind(index - 1);
    // Only a full page shows where the next begins. With 200 rows a page, page 2 continues after
    // the last row of page 1 if that is kept; otherwise it skips 400 rows.
    const bool keyset = index > 0 && before != m_pages.cend() && before->size() == m_pageSize
        && keysetAfter(m_query.order, before->last(), after, afterArgs);
    if (keyset) {
        where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + after;
        args << afterArgs;
    }
    QString statement = QLatin1String(verb) + m_query.columns + QStringLiteral(" FROM ") + m_query.from + where
        + orderBy(m_query.order) + QStringLiteral(" LIMIT ?");
    args << m_pageSize;
    if (!keyset) {
        statement += QStringLiteral(" OFFSET ?");
        args << qint64(index) * m_pageSize;
    }
    m_pageArgs = args;
    return statement;
}

int ListWindow::rowOfKey(const QVariant& key, int near)
{
    if (!key.isValid() || count() == 0)
        return -1;
    const QString name = keyName();
    auto within = [&](int pageIndex) {
        const QList<sql::Row>& rows = page(pageIndex);
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).value(name) == key)
                return pageIndex * m_pageSize + i;
        return -1;
    };
    // Walks the kept pages without page(), which could insert or evict during the loop.
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it)
        for (int i = 0; i < it->size(); ++i)
            if (it->at(i).value(name) == key)
                return it.key() * m_pageSize + i;
    const int last = (count() - 1) / m_pageSize;
    // The hint may lie past the end of a list that has shrunk, hence the clamp. With 1000 rows and
    // 200 a page, near 450 tries page 2, then 1, then 3.
    const int home = std::clamp(near, 0, count() - 1) / m_pageSize;
    for (int p : {home, home - 1, home + 1}) {
        if (p < 0 || p > last || m_pages.contains(p))
            continue;
        const int found = within(p);
        if (found >= 0)
            return found;
    }
    // Far from where it was: its place by number in the order.
    sql::Params args;
    const QString where = whereClause(args);
    args << key;
    // The key is matched outside the numbered select; inside, it would leave a single row, always
    // numbered 0.
    const QVariant n = sql::scalar(QStringLiteral("SELECT n FROM (SELECT ") + m_query.key
                                       + QStringLiteral(" AS list_key, ROW_NUMBER() OVER (") + orderBy(m_query.order).trimmed()
                                       + QStringLiteral(") - 1 AS n FROM ") + m_query.from + where
                                       + QStringLiteral(") WHERE list_key = ?"),
                                   args);
    return n.isValid() && !n.isNull() ? n.toInt() : -1;
}

void ListWindow::setSearch(const QString& text)
{
    // The same text again keeps the count and pages already read.
    if (text == m_search)
        return;
    m_search = text;
    invalidate();
}

void ListWindow::setFilter(const QString& condition, const sql::Params& args)
{
    m_filter = condition;
    m_filterArgs = args;
    invalidate();
}

void ListWindow::setOrder(const QList<ListOrderTerm>& order)
{
    m_query.order = order;
    invalidate();
}

void ListWindow::invalidate()
{
    m_count = -1;
    m_pages.clear();
    m_recent.clear();
}

QString ListWindow::aggregateStatement(const QString& expressions, sql::Params& args) const
{
    // The expressions go in as SQL text and bring no values: args receives only those of the
    // condition.
    return QStringLiteral("SELECT ") + expressions + QStringLiteral(" FROM ") + m_query.from + whereClause(args);
}

sql::Row ListWindow::aggregate(const QString& expressions)
{
    sql::Params args;
    const QString statement = aggregateStatement(expressions, args);
    return sql::queryOne(statement, args);
}

sql::Row ListWindow::countWith(const QString& expressions)
{
    const QString select = QStringLiteral("COUNT(*) AS list_count")
        + (expressions.isEmpty() ? QString() : QStringLiteral(", ") + expressions);
    const auto first = m_pages.constFind(0);
    // The first page is the whole list, so its keys stand in for the condition: with 37 rows
    // found, the figures are summed over those 37 keys without searching again.
    if (m_count >= 0 && first != m_pages.cend() && first->size() == m_count) {
        if (expressions.isEmpty())
            return {{QStringLiteral("list_count"), m_count}};
        QStringList marks;
        sql::Params keys;
        for (const sql::Row& r : *first) {
            marks << QStringLiteral("?");
            keys << r.value(keyName());
        }
        return sql::queryOne(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + m_query.from
                                 + QStringLiteral(" WHERE ") + m_query.key + QStringLiteral(" IN (")
                                 + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                             keys);
    }
    sql::Row r = aggregate(select);
    m_count = r.value(QStringLiteral("list_count")).toInt();
    return r;
}

void ListWindow::readFirstPage()
{
    const QList<sql::Row>& rows = page(0);
    // A full page leaves the count open, as more rows may follow; 200 rows out of 200 asked for
    // prove nothing, 37 do.
    if (rows.size() < m_pageSize)
        m_count = int(rows.size());
}

bool ListWindow::anyRow() const
{
    // Takes the fixed condition alone, so an empty search result can be told from a list with no
    // rows.
    const QString where = m_query.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_query.where;
    return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + m_query.from + where + QLatin1Char(')'),
                       m_query.whereArgs)
        .toBool();
}
