#include "products/ProductLedgerRows.h"

#include "core/Sql.h"

#include <SQLiteCpp/Statement.h>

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

void each(const ProductLedgerFilter& filter, const std::function<void(const ProductLedgerModel&)>& fn)
{
    // The item code narrows the reading by its index; the rest is the page's own test.
    SQLite::Statement st(sql::db(), filter.itemCode ? "SELECT * FROM product_ledger WHERE is_deleted = 0 "
                                                      "AND item_code = ? ORDER BY rowid"
                                                    : "SELECT * FROM product_ledger WHERE is_deleted = 0 "
                                                      "ORDER BY rowid");
    if (filter.itemCode)
        st.bind(1, static_cast<int64_t>(*filter.itemCode));
    const QHash<QString, int> columns = ProductLedgerModel::columnsOf(st);
    QHash<QString, bool> dayIn;
    while (st.executeStep()) {
        const ProductLedgerModel row = ProductLedgerModel::fromStatement(st, columns);
        if (filter.passes(row, dayIn))
            fn(row);
    }
}

} // namespace ProductLedgerRows
