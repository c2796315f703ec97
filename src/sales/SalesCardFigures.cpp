/*
 * Sums sales lines, profit and sales totals in two ways that have to agree: SQL statements run
 * slice by slice over the stored rows, and small functions that add one booked row to figures
 * already held. read and addLine both fill LineFigures, profit and the booked-row functions both
 * end in addToProfit, and salesSums and addSale both fill Summary, so a rule changed on one side
 * has to change on the other. sections then ranks and labels the line figures for a chart.
 */
#include "sales/SalesCardFigures.h"

#include "banking/MoneyDates.h"
#include "core/Sql.h"
#include "core/SqlSums.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace SalesCardFigures {
namespace {

double share(Money part, Money whole)
{
    return whole.isZero() ? 0.0 : double(part.cents()) / double(whole.cents()) * 100.0;
}

} // namespace

Frame frameOf(const QString& timeFrame)
{
    if (timeFrame == QLatin1String("Today"))
        return Today;
    if (timeFrame == QLatin1String("Monthly"))
        return Monthly;
    if (timeFrame == QLatin1String("Yearly"))
        return Yearly;
    return EveryDay;
}

namespace {

// Which frames of now a day falls in.
void framesOf(const MoneyDates::Day& d, const MoneyDates::Day& thisDay, bool in[FrameCount])
{
    in[EveryDay] = true;
    in[Yearly] = d.year == thisDay.year;
    // Each narrower frame builds on the wider one, so the same month of another year stays out:
    // with now on 03-15-2025, a line of 03-15-2024 falls in EveryDay alone.
    in[Monthly] = in[Yearly] && d.month == thisDay.month;
    in[Today] = in[Monthly] && d.day == thisDay.day;
}

// Appends an empty entry for a new name. The reference holds until the next append, which may move
// the entries.
ProductSales& productNamed(LineFigures& f, const QString& name)
{
    auto it = f.positions.constFind(name);
    if (it == f.positions.constEnd()) {
        it = f.positions.insert(name, f.products.size());
        ProductSales p;
        p.name = name;
        f.products.append(p);
    }
    return f.products[*it];
}

// The frame conditions over a line's day columns y, m, d, in Frame order.
QString frameCondition(int frame)
{
    // ?1 to ?3 are the year, month and day that read binds as zero-padded text, since y, m and d
    // are cut from the date as text and 3 would not equal 03.
    switch (frame) {
    case Today:
        return QStringLiteral("y = ?1 AND m = ?2 AND d = ?3");
    case Monthly:
        return QStringLiteral("y = ?1 AND m = ?2");
    case Yearly:
        return QStringLiteral("y = ?1");
    default:
        return QStringLiteral("1");
    }
}

// A "MM-dd-yyyy" text that names a day of the calendar (as MoneyDates reads it).
QString readableDay(const QString& column)
{
    const QString iso = QStringLiteral("substr(%1, 7, 4) || '-' || substr(%1, 1, 2) || '-' || substr(%1, 4, 2)").arg(column);
    // date gives NULL for a text such as 2025-13-01, so IS fails and the line is left out.
    return QStringLiteral("(length(%1) = 10 AND substr(%1, 3, 1) = '-' AND substr(%1, 6, 1) = '-'"
                          " AND substr(%1, 7, 4) > '0000' AND date(%2) IS %2)")
        .arg(column, iso);
}

// Rowids per slice, not rows: gaps left by removed rows make a slice smaller.
constexpr qint64 kSliceRows = 20000;

} // namespace

void addLine(LineFigures& figures, const SaleLine& line, const QDateTime& now)
{
    if (line.is_deleted != 0 || !line.date || !line.Total)
        return;
    const MoneyDates::Day d = MoneyDates::readDay(*line.date);
    if (!d.valid())
        return;
    bool in[FrameCount];
    framesOf(d, MoneyDates::dayOf(now.date()), in);
    const Money total = Money::fromDouble(*line.Total);
    for (int f = 0; f < FrameCount; ++f)
        figures.frameTotals[f] += in[f] ? total : Money();
    // A line without a name is already in the frame totals, so shares of all sales count it, but
    // it makes no product.
    if (!line.ProductName)
        return;
    ProductSales& product = productNamed(figures, *line.ProductName);
    for (int i = 0; i < FrameCount; ++i) {
        if (in[i]) {
            product.sums[i] += total;
            product.sold[i] = true;
        }
    }
}

QString linesStatement(Frame widest)
{
    QString sums;
    for (int f = 0; f < FrameCount; ++f) {
        // CASE without ELSE gives NULL, which SUM and COUNT skip. The count shows that a product
        // sold even when its sum is 0: lines of 5.00 and -5.00 give s 0 and n 2.
        sums += QStringLiteral(", SUM(CASE WHEN %1 THEN c END) AS s%2, COUNT(CASE WHEN %1 THEN 1 END) AS n%2")
                    .arg(frameCondition(f))
                    .arg(f);
    }
    // Every line by rowid, or the frame's lines by their day.
    const QString slice = widest == EveryDay ? QStringLiteral("rowid") : dayKey(QStringLiteral("date"));
    // Lines without a name form a group of their own, which read needs for the frame totals.
    return QStringLiteral("SELECT name, MIN(row) AS first") + sums
        + QStringLiteral(" FROM (SELECT rowid AS row, ProductName AS name, %1 AS c, substr(date, 7, 4) AS y,"
                         " substr(date, 1, 2) AS m, substr(date, 4, 2) AS d FROM sales_details"
                         " WHERE %3 BETWEEN ?4 AND ?5 AND COALESCE(is_deleted, 0) = 0 AND Total IS NOT NULL AND %2)"
                         " GROUP BY name ORDER BY first")
              .arg(sql::cents(QStringLiteral("Total")), readableDay(QStringLiteral("date")), slice);
}

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The slices of a read up to widest: a month of days each ("yyyyMM00" to
// "yyyyMM99") from January of firstYear to the end of today's frame (later
// days of it included), or rowids.
QList<std::pair<QVariant, QVariant>> slices(Frame widest, const QDate& today, int firstYear, const char* table)
{
    QList<std::pair<QVariant, QVariant>> out;
    if (widest == EveryDay) {
        const qint64 last = sql::scalar(QStringLiteral("SELECT MAX(rowid) FROM ") + QLatin1String(table)).toLongLong();
        // An empty table gives NULL, read as 0, and so no slice. A last rowid of 45000 gives 1 to
        // 20000, 20001 to 40000 and 40001 to 60000.
        for (qint64 from = 1; from <= last; from += kSliceRows)
            out.append({from, from + kSliceRows - 1});
        return out;
    }
    for (int year = firstYear; year <= today.year(); ++year) {
        const bool whole = year < today.year() || widest == Yearly;
        const int firstMonth = whole ? 1 : today.month();
        const int lastMonth = whole ? 12 : today.month();
        for (int month = firstMonth; month <= lastMonth; ++month) {
            const QString yearMonth = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + twoDigits(month);
            const bool day = widest == Today && year == today.year() && month == today.month();
            // Bounds are compared as text with dayKey, so they need its eight padded digits: March
            // 2025 runs from 20250300 to 20250399, while Today on the 5th has 20250305 at both
            // ends.
            const QString first = yearMonth + (day ? twoDigits(today.day()) : QStringLiteral("00"));
            const QString last = yearMonth + (day ? twoDigits(today.day()) : QStringLiteral("99"));
            out.append({first, last});
        }
    }
    return out;
}

} // namespace

LineFigures read(const QDateTime& now, const std::atomic_bool* stop, Frame widest)
{
    const QString statement = linesStatement(widest);
    const QDate today = now.date();
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    const QString month = twoDigits(today.month());
    const QString day = twoDigits(today.day());
    QString sumNames[FrameCount];
    QString countNames[FrameCount];
    for (int f = 0; f < FrameCount; ++f) {
        sumNames[f] = QStringLiteral("s%1").arg(f);
        countNames[f] = QStringLiteral("n%1").arg(f);
    }
    LineFigures out;
    QHash<QString, qint64> firstRow; // of each product, to keep them in the order of first appearance
    for (const auto& [from, to] : slices(widest, today, today.year(), "sales_details")) {
        // Checked between statements, so a stop waits for one slice at most; the sums made so far
        // are dropped.
        if (stop && *stop)
            return {};
        sql::each(statement, {year, month, day, from, to}, [&](const sql::Row& r) {
            const QVariant name = r.value(QStringLiteral("name"));
            ProductSales* product = nullptr;
            if (!name.isNull()) {
                product = &productNamed(out, name.toString());
                const qint64 first = r.value(QStringLiteral("first")).toLongLong();
                const auto seen = firstRow.constFind(product->name);
                // A product can turn up in several slices, and slices by day need not follow the
                // rowids, since a line stored later may carry an earlier date; the smallest rowid
                // wins.
                if (seen == firstRow.cend() || first < *seen)
                    firstRow.insert(product->name, first);
            }
            for (int f = 0; f < FrameCount; ++f) {
                const Money sum = Money::fromCents(r.value(sumNames[f]).toLongLong());
                out.frameTotals[f] += sum;
                if (product && r.value(countNames[f]).toLongLong() > 0) {
                    product->sums[f] += sum;
                    product->sold[f] = true;
                }
            }
        });
    }
    std::stable_sort(out.products.begin(), out.products.end(), [&firstRow](const ProductSales& a, const ProductSales& b) {
        return firstRow.value(a.name) < firstRow.value(b.name);
    });
    // The sort moved the entries, so the positions filled by productNamed are written again;
    // addLine finds its products through them.
    for (qsizetype i = 0; i < out.products.size(); ++i)
        out.positions.insert(out.products.at(i).name, i);
    return out;
}

double change(Money today, Money yesterday)
{
    // A zero cannot be divided by, and a loss would turn the sign of the change round. Otherwise
    // 150.00 after 120.00 is 3000 / 12000 * 100 = 25.
    if (yesterday <= Money())
        return 0.0;
    return double((today - yesterday).cents()) / double(yesterday.cents()) * 100.0;
}

QString percentText(double percent)
{
    return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

QString monthText(const QDate& day)
{
    return QLocale(QLocale::English).toString(day, QStringLiteral("MMM yyyy"));
}

QString badgeLetter(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A character outside the basic plane takes two UTF-16 units, and cutting after the first
    // would leave half of it. The size test covers a name that is a lone surrogate.
    const int units = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(units).toUpper();
}

QList<Section> sections(const LineFigures& figures, Frame frame, std::optional<int> highlighted)
{
    QList<const ProductSales*> sold;
    for (const ProductSales& p : figures.products) {
        if (p.sold[frame])
            sold.append(&p);
    }
    // Equal sums keep their order of first appearance.
    std::stable_sort(sold.begin(), sold.end(),
                     [frame](const ProductSales* a, const ProductSales* b) { return a->sums[frame] > b->sums[frame]; });
    if (sold.size() > kMaxSections)
        sold.resize(kMaxSections);
    Money drawn;
    for (const ProductSales* p : sold)
        drawn += p->sums[frame];
    QList<Section> out;
    for (int i = 0; i < sold.size(); ++i) {
        Section s;
        s.name = sold[i]->name;
        s.value = sold[i]->sums[frame];
        s.colour = i % kMaxSections;
        s.highlighted = highlighted == i;
        if (s.highlighted)
            s.title = percentText(share(s.value, figures.frameTotals[frame]));
        // The legend's shares are of the drawn sections, the title's of all sales: 40.00 with
        // 160.00 drawn out of 200.00 reads 25.0% in the legend and 20.0% in the title.
        s.legendShare = percentText(share(s.value, drawn));
        s.badge = badgeLetter(s.name);
        out.append(s);
    }
    return out;
}

QString dayKey(const QString& column)
{
    // 03-15-2025 becomes 20250315, whose text order is day order. SQLite uses an index on an
    // expression only where the query spells the same expression, so this text and the day indexes
    // must change together.
    return QStringLiteral("(substr(%1, 7, 4) || substr(%1, 1, 2) || substr(%1, 4, 2))").arg(column);
}

namespace {

// A returned line gives back its refund over what its units cost as sold
// (the sale's lines of that product); a return of a sale this till never
// saw gives back nothing it can name. Return records are numbered -SNO; the
// exchange records above 0, whose lines earn their margin as sold lines do.
QString returnLineProfit()
{
    // The caller's query must give sales_return_details the alias r. Return record -17 looks up
    // sale 17: 2 units sold for 100.00 with 10.00 discount and 30.00 margin cost (100 - 10 - 30) /
    // 2 = 30.00 each, so returning one for 45.00 gives -15.00. No matching sold line, or a
    // quantity sum of 0, makes the cost NULL.
    return QStringLiteral("CASE WHEN r.InvoiceID < 0 THEN -") + sql::cents(QStringLiteral(
               "r.Total - r.Quantity * (SELECT SUM(COALESCE(s.Total, 0) - COALESCE(s.Discount, 0) - COALESCE(s.Margin, 0))"
               " / NULLIF(SUM(s.Quantity), 0) FROM sales_details s"
               " WHERE s.InvoiceID = -r.InvoiceID AND s.ProductID = r.ProductID AND s.is_deleted = 0)"))
        + QStringLiteral(" ELSE ") + sql::cents(QStringLiteral("r.Margin")) + QStringLiteral(" END");
}

} // namespace

void addToProfit(Profit& out, const QString& date, Money sum, const QDateTime& now)
{
    const MoneyDates::Day d = MoneyDates::readDay(date);
    if (!d.valid())
        return;
    const MoneyDates::Day thisDay = MoneyDates::dayOf(now.date());
    // Tested before the year and month checks return, because on the first of a month yesterday
    // lies in another month, and on January 1 in another year.
    out.yesterday += d == MoneyDates::dayOf(now.addSecs(-86400).date()) ? sum : Money();
    if (d.year != thisDay.year)
        return;
    out.year += sum;
    if (d.month != thisDay.month)
        return;
    out.month += sum;
    out.today += d.day == thisDay.day ? sum : Money();
}

Profit profit(const QDateTime& now)
{
    // The days from the first of the year before's day to today, a month at
    // a time, found through the tables' day indexes.
    const QDate before = now.addSecs(-86400).date();
    // Discounts enter as negative amounts, and each date is summed first so that addToProfit runs
    // once for it. UNION ALL matters: a plain UNION would merge two lines with the same date and
    // cents.
    const QString statement = QStringLiteral(
        "SELECT date, SUM(cents) AS cents FROM ("
        " SELECT date, %1 AS cents FROM sales_details WHERE is_deleted = 0 AND %4 BETWEEN ?1 AND ?2"
        " UNION ALL SELECT date, -%2 FROM sales WHERE is_deleted = 0 AND %4 BETWEEN ?1 AND ?2"
        " UNION ALL SELECT r.date, %3 FROM sales_return_details r"
        "  WHERE r.is_deleted = 0 AND %5 BETWEEN ?1 AND ?2"
        ") GROUP BY date")
        .arg(sql::cents(QStringLiteral("Margin")), sql::cents(QStringLiteral("Discount")), returnLineProfit(),
             dayKey(QStringLiteral("date")), dayKey(QStringLiteral("r.date")));
    Profit out;
    // On January 1, 2025 the slices start in January 2024, so that December 31 is read for
    // yesterday; on later days they start in January of the current year.
    for (const auto& [first, last] : slices(Yearly, now.date(), qMin(before.year(), now.date().year()), "sales")) {
        sql::each(statement, {first, last}, [&](const sql::Row& row) {
            addToProfit(out, row.value(QStringLiteral("date")).toString(),
                        Money::fromCents(row.value(QStringLiteral("cents")).toLongLong()), now);
        });
    }
    return out;
}

void addSoldLine(Profit& figures, const SaleLine& line, const QDateTime& now)
{
    if (line.is_deleted == 0 && line.date)
        addToProfit(figures, *line.date, Money::fromDouble(line.Margin.value_or(0)), now);
}

void addSale(Profit& figures, const SaleRecord& sale, const QDateTime& now)
{
    if (sale.is_deleted.value_or(0) == 0 && sale.date)
        addToProfit(figures, *sale.date, -Money::fromDouble(sale.Discount), now);
}

void addReturnedLine(Profit& figures, const SaleLine& line, const QDateTime& now)
{
    if (!line.server_id)
        return;
    // The line's own refund does not tell the cost, so the amount is read from the stored rows.
    // The return line must be stored by then; if no row has its server_id, nothing is added.
    sql::each(QStringLiteral("SELECT r.date AS date, %1 AS cents FROM sales_return_details r"
                             " WHERE r.server_id = ? AND r.is_deleted = 0")
                  .arg(returnLineProfit()),
              {*line.server_id}, [&](const sql::Row& row) {
                  addToProfit(figures, row.value(QStringLiteral("date")).toString(),
                              Money::fromCents(row.value(QStringLiteral("cents")).toLongLong()), now);
              });
}

Summary salesSums()
{
    // A sale's balance moved by what stayed owed of it: what the shop kept is
    // its net amount less that move (a walk-in sale keeps its net amount).
    const QString statement =
        QStringLiteral("SELECT COUNT(*) AS count, SUM(%1) AS total, SUM(%2) AS kept FROM sales "
                       "WHERE rowid BETWEEN ? AND ? AND is_deleted = 0")
            .arg(sql::cents(QStringLiteral("NetAmount")),
                 sql::cents(QStringLiteral("COALESCE(NetAmount, 0) - COALESCE(Balance, 0) + COALESCE(COldBalance, 0)")));
    Summary s;
    for (const auto& [from, to] : slices(EveryDay, QDate(), 0, "sales")) {
        const sql::Row r = sql::queryOne(statement, {from, to});
        s.count += r.value(QStringLiteral("count")).toInt();
        s.total += Money::fromCents(r.value(QStringLiteral("total")).toLongLong());
        s.paid += Money::fromCents(r.value(QStringLiteral("kept")).toLongLong());
    }
    return s;
}

void addSale(Summary& summary, const SaleRecord& sale)
{
    if (sale.is_deleted.value_or(0) != 0)
        return;
    ++summary.count;
    summary.total += Money::fromDouble(sale.NetAmount);
    // The same rule as the kept sum in salesSums: a net amount of 100.00 that moves the balance
    // from 20.00 to 50.00 leaves 100 - 50 + 20 = 70.00 paid.
    summary.paid += Money::fromDouble(sale.NetAmount - sale.Balance + sale.COldBalance);
}

} // namespace SalesCardFigures
