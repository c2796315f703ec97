#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"
#include "products/InvoiceList.h"
#include "sales/SaleListSums.h"
#include "sales/SaleRecord.h"

#include <QString>

#include <optional>

// The sums a list screen shows over the rows it displays.
struct SaleListTotals {
    int count = 0;
    Money amount; // "Total Amount"
    Money other;  // "Outstanding" (sales) or "Refunded" (returns)
    bool warning = false; // the other sum is a debt still owed (above 0)

    // The totals a list's figures (SaleListView::figures) read as; warns:
    // whether the other sum is a debt (sales).
    static SaleListTotals of(const sql::Row& sums, bool warns)
    {
        const InvoiceList::Figures f = InvoiceList::figuresOf(sums);
        return {f.count, f.amount, f.second, warns && f.second > Money()};
    }
};

// The live records of a header table (sales or return records) as a window
// over SQL in table order: the count and the rows asked for, a typed search
// narrowing them in SQL (InvoiceList's), and the totals summed in SQL over
// what it lets through, read when first asked for.
template <class Record>
class SaleListView {
public:
    // The live records of the table, keyed by their rowid. The count, sums
    // and searches scan the table's list index; "+" keeps pages off it, read
    // by rowid instead of sorted.
    static ListQuery query(const QString& table)
    {
        return InvoiceList::query(table, QStringLiteral("CName"), QStringLiteral("+is_deleted = 0"));
    }
    // The totals' sums (ListWindow::countWith).
    static QString figures(const SaleListSums& sums) { return InvoiceList::figures(sums.other, sums.amount); }

    SaleListView(ListWindow* window, SaleListSums sums)
        : m_window(window)
        , m_sums(std::move(sums))
    {
    }

    // The table changed: the rows are read again as they are asked for.
    void sourceChanged()
    {
        m_window->invalidate();
        m_totals.reset();
    }
    void setSearch(const QString& typed)
    {
        m_window->setSearch(typed);
        m_totals.reset();
    }

    // The table has no live record at all (whatever the search).
    bool sourceEmpty() const { return !m_window->anyRow(); }
    int size() const { return m_window->count(); }
    Record at(int row) const { return Record::fromMap(m_window->row(row)); }
    const SaleListTotals& totals() const
    {
        if (!m_totals)
            m_totals = SaleListTotals::of(m_window->countWith(figures(m_sums)), m_sums.warns);
        return *m_totals;
    }

private:
    ListWindow* m_window;
    SaleListSums m_sums;
    mutable std::optional<SaleListTotals> m_totals;
};
