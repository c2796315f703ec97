#pragma once
#include "core/Sql.h"
#include "products/ProductLedgerModel.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What the product ledger page narrows its rows to: one item code, a search
// text (in the code, or in the description whatever its case) and the whole
// days of a period. The page filters its loaded rows by it; a report reads
// the same rows from the table.
struct ProductLedgerFilter {
    using DateRange = std::pair<QDateTime, QDateTime>;

    std::optional<qint64> itemCode;
    QString searchText;
    std::optional<DateRange> dateRange;

    bool narrows() const { return itemCode || !searchText.isEmpty() || dateRange; }
    // dayIn keeps the period's answer per date text (rows share their dates).
    bool passes(const ProductLedgerModel& row, QHash<QString, bool>& dayIn) const;
    // The rows not deleted that pass, as a condition on product_ledger, its
    // values in args: what the page lists, read through the index that fits.
    QString condition(sql::Params& args) const;
};

namespace ProductLedgerRows {

// Every row (not deleted) that passes, in table order, handed over one at a
// time on this thread's connection (a report's worker has its own). Read a
// slice at a time, each slice a short read of its own: rows booked meanwhile
// come at the end. A failed read throws.
void each(const ProductLedgerFilter& filter, const std::function<void(const ProductLedgerModel&)>& fn);

// The rows a report type keeps, as a condition ("" when it keeps every row).
QString typeCondition(const QString& reportType);

} // namespace ProductLedgerRows
