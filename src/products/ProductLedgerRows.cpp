#include "products/ProductLedgerRows.h"

#include "core/Sql.h"

#include <SQLiteCpp/Statement.h>

#include <limits>

bool ProductLedgerFilter::passes(const ProductLedgerModel& row, QHash<QString, bool>& dayIn) const
{
    if (itemCode && row.item_code != itemCode)
        return false;
    if (!searchText.isEmpty()) {
        const bool inCode = row.item_code && QString::number(*row.item_code).contains(searchText);
        const bool inText = row.description && row.description->toLower().contains(searchText.toLower());
        if (!inCode && !inText)
            return false;
    }
    if (dateRange) {
        const QString text = row.date.value_or(QString());
        auto known = dayIn.constFind(text);
        if (known == dayIn.constEnd()) {
            const QDate d = QDate::fromString(text, QStringLiteral("MM-dd-yyyy"));
            const QDateTime at(d, QTime(0, 0));
            // Whole days from start to end, both included.
            known = dayIn.insert(text, d.isValid() && at > dateRange->first.addDays(-1)
                                           && at < dateRange->second.addDays(1));
        }
        if (!*known)
            return false;
    }
    return true;
}

namespace ProductLedgerRows {

namespace {

// Rows read per statement.
constexpr int kSlice = 2000;

} // namespace

void each(const ProductLedgerFilter& filter, const std::function<void(const ProductLedgerModel&)>& fn)
{
    // In slices of the rowid: each statement ends before its rows go to fn,
    // so no read stays open while a report lays them out (a read held for a
    // whole report keeps the write-ahead log from being folded into the file).
    // The item code narrows the reading by its index; the rest is the page's own test.
    const char* const statement = filter.itemCode
        ? "SELECT rowid AS ledger_rowid, * FROM product_ledger WHERE is_deleted = 0 AND item_code = ? "
          "AND rowid > ? ORDER BY rowid LIMIT ?"
        : "SELECT rowid AS ledger_rowid, * FROM product_ledger WHERE is_deleted = 0 "
          "AND rowid > ? ORDER BY rowid LIMIT ?";
    QHash<QString, bool> dayIn;
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        QList<ProductLedgerModel> slice;
        {
            SQLite::Statement st(sql::db(), statement);
            int at = 1;
            if (filter.itemCode)
                st.bind(at++, static_cast<int64_t>(*filter.itemCode));
            st.bind(at++, static_cast<int64_t>(after));
            st.bind(at, kSlice);
            const QHash<QString, int> columns = ProductLedgerModel::columnsOf(st);
            while (st.executeStep()) {
                after = st.getColumn(0).getInt64();
                slice << ProductLedgerModel::fromStatement(st, columns);
            }
        }
        for (const ProductLedgerModel& row : std::as_const(slice)) {
            if (filter.passes(row, dayIn))
                fn(row);
        }
        if (slice.size() < kSlice)
            return;
    }
}

} // namespace ProductLedgerRows
