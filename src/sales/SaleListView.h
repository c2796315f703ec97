#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"
#include "products/InvoiceList.h"
#include "sales/SaleListSums.h"
#include "sales/SaleRecord.h"

#include <QString>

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

// The live records of a header table (sales or return records) as the list
// pages read them: a window over SQL in table order, a typed search narrowing
// it in SQL (InvoiceList's), and the totals summed aside over what it lets
// through (SaleListTotals::of reads them back).
namespace SaleListView {

// The live records of the table, keyed by their rowid. The count, sums and
// searches scan the table's list index; "+" keeps pages off it, read by rowid
// instead of sorted.
inline ListQuery query(const QString& table)
{
    return InvoiceList::query(table, QStringLiteral("CName"), QStringLiteral("+is_deleted = 0"));
}
// The totals' sums (ListWindowModel::setFigures).
inline QString figures(const SaleListSums& sums)
{
    return InvoiceList::figures(sums.other, sums.amount);
}

} // namespace SaleListView
