#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"
#include "core/SqlSums.h"
#include "sales/SaleRecord.h"

#include <QString>

#include <functional>

// The sums a list screen shows over the rows it displays.
struct SaleListTotals {
    int count = 0;
    Money amount; // NetAmount
    Money other;  // Balance of sales ("Outstanding"), Paid of returns ("Refunded")
    bool warning = false; // the other sum is a debt still owed (above 0)
};

namespace SaleListSearch {
// What a search looks into: the number, the name and the amount's text
// ("250.0"), each matched anywhere by the typed text as typed (blanks kept,
// any case).
inline QString condition()
{
    return QStringLiteral("(CAST(SNO AS TEXT) LIKE ? ESCAPE '\\' OR lower(CName) LIKE ? ESCAPE '\\'"
                          " OR CAST(NetAmount AS TEXT) LIKE ? ESCAPE '\\')");
}
inline sql::Params args(const QString& typed)
{
    const QString pattern = ListWindow::likePattern(typed.toLower());
    return {pattern, pattern, pattern};
}
} // namespace SaleListSearch

// The live records of a header table (sales or return records) as a window
// over SQL in table order: the count and the rows in view, a typed search
// narrowing them in SQL, and the totals summed in SQL over what it lets through.
template <class Record>
class SaleListView {
public:
    // The live records of the table, keyed by their rowid. The count, sums
    // and searches scan the table's list index; "+" keeps pages off it, read
    // by rowid instead of sorted.
    static ListQuery query(const QString& table)
    {
        ListQuery q;
        q.columns = QStringLiteral("rowid AS list_row, *");
        q.from = table;
        q.where = QStringLiteral("+is_deleted = 0");
        q.order = {{QStringLiteral("rowid"), QStringLiteral("list_row"), false}};
        q.key = QStringLiteral("rowid");
        q.keyColumn = QStringLiteral("list_row");
        return q;
    }

    using Filter = std::function<void(const QString& condition, const sql::Params& args)>;

    // window: the list's rows; other: the second sum's column; warns: whether
    // it is a debt (sales); filter: how a search narrows the window (through
    // its model when a view shows it).
    SaleListView(ListWindow* window, QString table, QString other, bool warns, Filter filter = {})
        : m_window(window)
        , m_table(std::move(table))
        , m_other(std::move(other))
        , m_warns(warns)
        , m_filter(filter ? std::move(filter)
                          : Filter([window](const QString& c, const sql::Params& a) { window->setFilter(c, a); }))
    {
        recount();
    }

    // The table changed: the rows are read again as they come into view.
    void sourceChanged()
    {
        m_window->invalidate();
        recount();
    }
    // Sets the search text and narrows the rows.
    void setSearch(const QString& typed)
    {
        m_search = typed;
        if (typed.isEmpty())
            m_filter({}, {});
        else
            m_filter(SaleListSearch::condition(), SaleListSearch::args(typed));
        recount();
    }
    const QString& search() const { return m_search; }
    bool searching() const { return !m_search.isEmpty(); }

    // The table has no live record at all (whatever the search).
    bool sourceEmpty() const { return m_sourceEmpty; }
    int size() const { return m_window->count(); }
    Record at(int row) const { return Record::fromMap(m_window->row(row)); }
    const SaleListTotals& totals() const { return m_totals; }

    // Sums the rows let through again (after the window was read anew).
    void recount()
    {
        SaleListTotals t;
        try {
            const sql::Row sums = m_window->aggregate(
                QStringLiteral("COUNT(*) AS count, SUM(%1) AS amount, SUM(%2) AS other")
                    .arg(sql::cents(QStringLiteral("NetAmount")), sql::cents(m_other)));
            t.count = sums.value(QStringLiteral("count")).toInt();
            t.amount = Money::fromCents(sums.value(QStringLiteral("amount")).toLongLong());
            t.other = Money::fromCents(sums.value(QStringLiteral("other")).toLongLong());
            m_sourceEmpty = searching()
                ? !sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE is_deleted = 0)").arg(m_table)).toBool()
                : t.count == 0;
        } catch (const std::exception&) {
            m_sourceEmpty = true;
        }
        t.warning = m_warns && t.other > Money();
        m_totals = t;
    }

private:
    ListWindow* m_window;
    QString m_table;
    QString m_other;
    bool m_warns;
    Filter m_filter;
    QString m_search;
    bool m_sourceEmpty = true;
    SaleListTotals m_totals;
};
