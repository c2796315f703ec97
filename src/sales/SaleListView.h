#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"
#include "core/SqlSums.h"
#include "sales/SaleListSums.h"
#include "sales/SaleRecord.h"

#include <QString>

#include <functional>
#include <optional>

// The sums a list screen shows over the rows it displays.
struct SaleListTotals {
    int count = 0;
    Money amount; // "Total Amount"
    Money other;  // "Outstanding" (sales) or "Refunded" (returns)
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
    using Figures = std::optional<sql::Row>;
    // How the figures are read: the statement, its values, and what takes the
    // row (at once, or later off the window's thread).
    using Reader = std::function<void(const QString& statement, const sql::Params& args, std::function<void(Figures)> take)>;

    // window: the list's rows; sums: what its totals add up; filter: how a
    // search narrows the window (through its model when a view shows it);
    // reader: how the totals are read (at once when empty); arrived: called
    // as read totals are taken.
    SaleListView(ListWindow* window, QString table, SaleListSums sums, Filter filter = {}, Reader reader = {},
                 std::function<void()> arrived = {})
        : m_window(window)
        , m_table(std::move(table))
        , m_sums(std::move(sums))
        , m_filter(filter ? std::move(filter)
                          : Filter([window](const QString& c, const sql::Params& a) { window->setFilter(c, a); }))
        , m_reader(reader ? std::move(reader) : Reader([](const QString& statement, const sql::Params& args, auto take) {
              Figures row;
              try {
                  row = sql::queryOne(statement, args);
              } catch (const std::exception&) {
              }
              take(row);
          }))
        , m_arrived(std::move(arrived))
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
    // Totals were read for the rows now let through (false while a read is out).
    bool totalsRead() const { return m_totalsRead; }

    // Whether any record is live is known at once; the totals over the rows let
    // through are read by the reader (the last asked for wins).
    void recount()
    {
        try {
            m_sourceEmpty = searching()
                ? !sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE is_deleted = 0)").arg(m_table)).toBool()
                : m_window->count() == 0;
        } catch (const std::exception&) {
            m_sourceEmpty = true;
        }
        sql::Params args;
        const QString statement = m_window->aggregateStatement(
            QStringLiteral("COUNT(*) AS count, SUM(%1) AS amount, SUM(%2) AS other")
                .arg(sql::cents(m_sums.amount), sql::cents(m_sums.other)),
            args);
        const int asked = ++m_asked;
        m_totalsRead = false;
        m_reader(statement, args, [this, asked](const Figures& sums) {
            if (asked == m_asked)
                take(sums);
        });
    }

private:
    void take(const Figures& sums)
    {
        SaleListTotals t;
        if (sums) {
            t.count = sums->value(QStringLiteral("count")).toInt();
            t.amount = Money::fromCents(sums->value(QStringLiteral("amount")).toLongLong());
            t.other = Money::fromCents(sums->value(QStringLiteral("other")).toLongLong());
        }
        t.warning = m_sums.warns && t.other > Money();
        m_totals = t;
        m_totalsRead = true;
        if (m_arrived)
            m_arrived();
    }

private:
    ListWindow* m_window;
    QString m_table;
    SaleListSums m_sums;
    Filter m_filter;
    Reader m_reader;
    std::function<void()> m_arrived;
    QString m_search;
    int m_asked = 0;
    bool m_totalsRead = false;
    bool m_sourceEmpty = true;
    SaleListTotals m_totals;
};
