#pragma once
#include "core/Sql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A list screen's rows as a window over SQL: the count, and pages of rows read
// as they come into view, searched, filtered and sorted by the database. Only
// a few pages are kept, so what a list holds is bounded by what it shows, not
// by what the table stores. Reads run on the application's connection.

// One term of a list's order. expr is what ORDER BY and the keyset condition
// use (an indexed expression); column is where the select puts its value.
struct ListOrderTerm {
    QString expr;
    QString column;
    bool descending = false;
};

// What a domain's controller describes a list by.
struct ListQuery {
    QString columns;              // the select list a row reads
    QString from;                 // the table (and joins)
    QString where;                // a fixed condition ("" none)
    sql::Params whereArgs;        // its bound values
    QStringList searchColumns;    // expressions the search text is found in (SearchText's rule)
    QList<ListOrderTerm> order;     // ends with a unique key
    QString key;                  // the key's expression
    QString keyColumn;            // the key's name in a row ("" the key itself)

    // The rows of a table in table order, keyed by their rowid ("list_rowid"
    // in a row), with a fixed condition ("" none).
    static ListQuery inTableOrder(const QString& from, const QString& where = {});
};

class ListWindow {
public:
    static constexpr int kPageSize = 200;
    static constexpr int kPagesKept = 4;

    explicit ListWindow(ListQuery query, int pageSize = kPageSize);

    // The rows the search and filter let through (read once until invalidated).
    int count();
    // Row i in the order; an empty row outside 0..count-1.
    sql::Row row(int i);
    QVariant keyAt(int i);
    // The key of row i as a page already read holds it (invalid when no page
    // kept holds row i): what a view showed, even if the table changed since.
    QVariant readKeyAt(int i) const;
    // Where the row with this key stands now (-1: not in the list). Looks in
    // the pages kept and around near first, so a refresh finds a shown row
    // cheaply; only a row far from there is numbered by a pass over the list.
    int rowOfKey(const QVariant& key, int near = 0);

    // The search text as typed, found anywhere in a search column ("" all rows).
    void setSearch(const QString& text);
    QString search() const { return m_search; }
    // An extra condition (dates, kinds) with its bound values ("" none).
    void setFilter(const QString& condition, const sql::Params& args = {});
    void setOrder(const QList<ListOrderTerm>& order);
    // Forgets the count and the pages, after a write.
    void invalidate();

    // Figures over the rows let through: `SELECT <expressions> FROM ... WHERE ...`.
    sql::Row aggregate(const QString& expressions);
    // The count with figures of the same rows, in one pass ("" none): the
    // count is kept as count() and comes back as "list_count" too.
    sql::Row countWith(const QString& expressions);
    // Reads the first page before the count: a short one (a narrow search of
    // a long list) tells the count, and countWith sums its rows by key,
    // without a second pass over the list.
    void readFirstPage();
    // Whether the list holds any row before the search and the filter narrow it.
    bool anyRow() const;
    bool narrowed() const { return !m_search.isEmpty() || !m_filter.isEmpty(); }
    // Whether the page holding row i is kept (reading it costs no statement).
    bool holds(int i) const { return i >= 0 && m_pages.contains(i / m_pageSize); }
    // The indexes of the pages kept, most recently read last.
    const QList<int>& keptPages() const { return m_recent; }
    int pageSize() const { return m_pageSize; }
    // That statement (its values go to args), for a read off the window's thread.
    QString aggregateStatement(const QString& expressions, sql::Params& args) const;
    // The condition (with " WHERE " in front, or "") and its values.
    QString whereClause(sql::Params& args) const;

    // How SQLite reads the first page (EXPLAIN QUERY PLAN, one step a line):
    // a list's tests check that its pages come by index, without a sort.
    QString pagePlan();

private:
    const QList<sql::Row>& page(int index);
    QList<sql::Row> readPage(int index);
    // The statement that reads page index; its values go to m_pageArgs.
    QString pageStatement(int index, const char* verb);
    QString keyName() const;

    ListQuery m_query;
    int m_pageSize;
    QString m_search;
    QString m_filter;
    sql::Params m_filterArgs;
    int m_count = -1;
    QHash<int, QList<sql::Row>> m_pages;
    QList<int> m_recent; // page indexes, most recent last
    sql::Params m_pageArgs;
};
