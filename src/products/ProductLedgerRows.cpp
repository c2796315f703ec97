#include "products/ProductLedgerRows.h"

#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/SearchText.h"

#include <SQLiteCpp/Statement.h>

#include <QStringList>

#include <limits>

namespace {

// A date of the shape that is not a day of the calendar ("02-30-2024"): SQLite
// moves it on to a real day, so only a real day reads back as itself.
QString realDay(const QString& column)
{
    const QString iso = QStringLiteral("(substr(%1, 7, 4) || '-' || substr(%1, 1, 2) || '-' || substr(%1, 4, 2))").arg(column);
    return QStringLiteral("(substr(%1, 7, 4) <> '0000' AND date(%2, '+0 days') = %2)").arg(column, iso);
}

// The first and last day whose midnight the period's test lets through.
std::pair<QDate, QDate> days(const ProductLedgerFilter::DateRange& range)
{
    const auto in = [&range](const QDate& d) {
        const QDateTime at(d, QTime(0, 0));
        return at > range.first.addDays(-1) && at < range.second.addDays(1);
    };
    QDate first = range.first.date().addDays(-1);
    while (!in(first) && first <= range.second.date())
        first = first.addDays(1);
    QDate last = range.second.date().addDays(1);
    while (!in(last) && last >= first)
        last = last.addDays(-1);
    return {first, last};
}

} // namespace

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

QString ProductLedgerFilter::condition(sql::Params& args) const
{
    // Each case leaves SQLite one index to read by: a product's rows by its
    // code, a period's by their day, else every live row. The other terms
    // are written with a + in front, so that no other index is taken for them.
    QStringList terms;
    if (itemCode) {
        terms << QStringLiteral("item_code = ?") << QStringLiteral("+is_deleted = 0");
        args << *itemCode;
    } else {
        terms << (dateRange ? QStringLiteral("+is_deleted = 0") : QStringLiteral("is_deleted = 0"));
    }
    if (dateRange) {
        const auto [first, last] = days(*dateRange);
        terms << (itemCode ? QStringLiteral("+") : QString()) + SqlDates::readable(QStringLiteral("date"))
                + QStringLiteral(" BETWEEN ? AND ?")
              << realDay(QStringLiteral("date"));
        args << SqlDates::sortableValue(first) << SqlDates::sortableValue(last);
    }
    if (!searchText.isEmpty()) {
        // The code's digits as typed; the description in any case.
        args << searchText;
        const QString inText = SearchText::holds(QStringLiteral("description"), searchText, args);
        terms << QStringLiteral("((typeof(item_code) = 'integer' AND instr(CAST(item_code AS TEXT), ?) > 0) OR ")
                + inText + QLatin1Char(')');
    }
    return terms.join(QStringLiteral(" AND "));
}

namespace ProductLedgerRows {

QString typeCondition(const QString& reportType)
{
    if (reportType == QLatin1String("sales"))
        return QStringLiteral("(COALESCE(sale_quantity, 0) > 0 OR COALESCE(sale_return, 0) > 0)");
    if (reportType == QLatin1String("purchases"))
        return QStringLiteral("(COALESCE(purchase_quantity, 0) > 0 OR COALESCE(purchase_return, 0) > 0)");
    return {};
}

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
