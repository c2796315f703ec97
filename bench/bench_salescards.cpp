// The home page's sales cards, read with SQL sums (off the window's thread in
// the application). Here, over 200,000 lines and 100,000
// sales spread over this year and the last: one recomputation of the three
// cards beside the plain SQLite aggregate queries giving the same figures; a
// search of the sales list (its count with its sums and its first page, as the
// page reads them) beside LIKE through SQLite's own API; each as a ratio, the
// figures checked to agree.
#include "BenchKit.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "parties/PartyTotals.h"
#include "sales/SaleListView.h"
#include "sales/SalesCardFigures.h"
#include "sales/SalesController.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

// Twice kSales: line i belongs to sale i / 2 + 1, so every sale has two lines.
constexpr int kLines = 200000;
constexpr int kSales = 100000;
constexpr int kProducts = 600;
// An odd count, so the median is the time of one real round.
constexpr int kRounds = 9;

using BenchKit::median;
using BenchKit::ms;

// The form the date columns hold here. Its fixed width is what lets the SQL in aggregates() cut
// out the month with substr(date, 1, 2) and the year with substr(date, 7, 4).
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("MM-dd-yyyy"));
}

void fill(const QDateTime& now)
{
    const QDate today = now.date();
    // 500 days back is before 1 January on any date, so some lines always lie outside the current
    // year and test the year filter.
    const QDate first = today.addDays(-500);
    // Both ends count: 501 days, so an offset of s % days runs from the first day to today.
    const int days = int(first.daysTo(today)) + 1;
    Booking booking;
    sql::Prepared sale(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CID, CName, NetAmount, Paid, "
                                      "Balance, date, isReturned, is_deleted, sync_status) "
                                      "VALUES (?, ?, 1, ?, 0, 'Cash Customer', ?, ?, ?, ?, ?, ?, 'synced')"));
    for (int s = 0; s < kSales; ++s) {
        const double net = 50 + (s % 97) * 3.25;
        // Every fourth sale leaves 10 unpaid: s = 4 has a net of 63, 53 paid and a balance of 10.
        // The smallest net is 50, so paid stays positive.
        const double paid = s % 4 == 0 ? net - 10 : net;
        // Every 50th sale is marked returned and every 500th deleted, which leaves 99,800 sales
        // for the sums.
        sale.exec({qint64(s + 1), QStringLiteral("s-%1").arg(s), qint64(s + 1), net, paid, net - paid,
                   dayText(first.addDays(s % days)), s % 50 == 0 ? 1 : 0, s % 500 == 0 ? 1 : 0});
    }
    sql::Prepared line(QStringLiteral("INSERT INTO sales_details (SNO, server_id, branchId, ProductID, ProductName, "
                                      "UnitPrice, Quantity, Total, Margin, name, InvoiceID, date, time, is_deleted, "
                                      "sync_status) VALUES (?, ?, 1, ?, ?, ?, 1, ?, ?, 'Cash Customer', ?, ?, "
                                      "'10:00:00 AM', ?, 'synced')"));
    for (int i = 0; i < kLines; ++i) {
        // 7919 shares no factor with 600, so any 600 lines in a row touch every product once (i =
        // 1 gives product 119). The largest product, 199,999 * 7919, still fits an int; beyond
        // about 271,000 lines it would not.
        const int p = (i * 7919) % kProducts;
        const double price = 20 + p * 0.75 + (i % 3) * 0.05;
        // Gives today and yesterday enough lines to sum: every 40th line is today's, every 41st of
        // the others yesterday's, and the rest go round the 501 days.
        QString date = dayText(i % 40 == 0 ? today : i % 41 == 0 ? today.addDays(-1) : first.addDays(i % days));
        // Replaces the date of 200 lines with text that is no date. In the plain queries it equals
        // no day and no year, so these lines add to none of the figures.
        if (i % 1000 == 999)
            date = QStringLiteral("not a day");
        line.exec({qint64(i + 1), QStringLiteral("l-%1").arg(i), qint64(p), QStringLiteral("Product %1").arg(p), price,
                   price, price * 0.12 - (i % 17 == 0 ? 5 : 0), qint64(i / 2 + 1), date, i % 300 == 0 ? 1 : 0});
    }
    booking.commit();
}

// The figures of the plain queries, kept in a form that can be set beside Cards.
struct Plain {
    Money today, yesterday, month, year;
    QStringList topTen;
    Money frameTotal;
    SalesCardFigures::Summary summary;
};

// A SUM over no rows is NULL, which reads as 0.0 and so becomes zero money.
Money sum(const sql::Row& row, const char* column)
{
    return Money::fromDouble(row.value(QString::fromLatin1(column)).toDouble());
}

Plain aggregates(const QDateTime& now)
{
    const QDate today = now.date();
    const QString year = QString::number(today.year());
    // Padded to two digits, since it is compared as text with the month cut from the date: May is
    // "05".
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    Plain out;
    // Money is summed in cents, each line's margin rounded to its cents as
    // the cards do (the lines here hold fractions of a cent).
    const sql::Row profit = sql::queryOne(
        QStringLiteral("SELECT SUM(CASE WHEN date = ?1 THEN c ELSE 0 END) AS t, "
                       "SUM(CASE WHEN date = ?2 THEN c ELSE 0 END) AS y, "
                       "SUM(CASE WHEN substr(date, 7, 4) = ?3 AND substr(date, 1, 2) = ?4 THEN c ELSE 0 END) AS m, "
                       "SUM(CASE WHEN substr(date, 7, 4) = ?3 THEN c ELSE 0 END) AS a "
                       "FROM (SELECT date, CAST(ROUND(COALESCE(Margin, 0) * 100) AS INTEGER) AS c "
                       "FROM sales_details WHERE is_deleted = 0)"),
        {dayText(today), dayText(now.addSecs(-86400).date()), year, month});
    // These sums are already whole cents, so they are read as integers and never pass through a
    // double.
    const auto cents = [&profit](const char* column) {
        return Money::fromCents(profit.value(QString::fromLatin1(column)).toLongLong());
    };
    out.today = cents("t");
    out.yesterday = cents("y");
    out.month = cents("m");
    out.year = cents("a");
    // Each entry is "name=total", the same text figures() makes of a chart section, largest total
    // first.
    for (const sql::Row& r : sql::query(QStringLiteral("SELECT ProductName, SUM(Total) AS s FROM sales_details "
                                                       "WHERE is_deleted = 0 AND substr(date, 7, 4) = ? "
                                                       "AND ProductName IS NOT NULL AND Total IS NOT NULL "
                                                       "GROUP BY ProductName ORDER BY s DESC LIMIT 10"),
                                        {year}))
        out.topTen << r.value(QStringLiteral("ProductName")).toString() + QLatin1Char('=') + sum(r, "s").plain();
    // The total of all products of the year, not just the ten above.
    out.frameTotal = sum(sql::queryOne(QStringLiteral("SELECT SUM(Total) AS s FROM sales_details "
                                                      "WHERE is_deleted = 0 AND substr(date, 7, 4) = ?"),
                                       {year}),
                         "s");
    // What was paid is worked out from the balances, not read from Paid: sale 4 gives 63 - 10 = 53
    // when it has no old balance.
    const sql::Row sales = sql::queryOne(
        QStringLiteral("SELECT SUM(NetAmount) AS n, SUM(NetAmount - COALESCE(Balance, 0) + COALESCE(COldBalance, 0)) AS p, "
                       "COUNT(*) AS c FROM sales WHERE is_deleted = 0"));
    // fill() adds no customers; with none stored the SUM is NULL and the figure zero.
    const sql::Row owed = sql::queryOne(QStringLiteral("SELECT SUM(balance) AS b FROM customers WHERE is_deleted = 0"));
    // Filled by position: total, paid, outstanding, count.
    out.summary = {sum(sales, "n"), sum(sales, "p"), sum(owed, "b"), sales.value(QStringLiteral("c")).toInt()};
    return out;
}

struct Cards {
    SalesCardFigures::LineFigures lines;
    SalesCardFigures::Profit profit;
    QList<SalesCardFigures::Section> chart;
    SalesCardFigures::Summary summary;
};

// One full refresh of the cards. The lines are read first, because the yearly chart is made from
// them and not from a query of its own.
Cards recompute(const QDateTime& now)
{
    Cards c;
    c.lines = SalesCardFigures::read(now);
    c.profit = SalesCardFigures::profit(now);
    c.chart = SalesCardFigures::sections(c.lines, SalesCardFigures::Yearly, std::nullopt);
    // The summary card: the sales' sums, and what the customers owe now.
    c.summary = SalesCardFigures::salesSums();
    // Set after salesSums(), whose result replaces the whole summary.
    c.summary.outstanding = PartyTotals::owedByCustomers();
    return c;
}

// The figures side by side, one text each.
QStringList figures(const Cards& c)
{
    // The order here must match the overload for Plain, since the two lists are compared entry by
    // entry: four profits, the year's total, the chart, then the summary.
    QStringList out{c.profit.today.plain(), c.profit.yesterday.plain(), c.profit.month.plain(), c.profit.year.plain(),
                    c.lines.frameTotals[SalesCardFigures::Yearly].plain()};
    for (const SalesCardFigures::Section& s : c.chart)
        out << s.name + QLatin1Char('=') + s.value.plain();
    out << c.summary.total.plain() << c.summary.paid.plain() << c.summary.outstanding.plain()
        << QString::number(c.summary.count);
    return out;
}

QStringList figures(const Plain& p)
{
    // The top ten stand where the chart's sections stand above, so a different number of sections,
    // or another order among them, also counts as a difference.
    return QStringList{p.today.plain(), p.yesterday.plain(), p.month.plain(), p.year.plain(), p.frameTotal.plain()}
        + p.topTen
        + QStringList{p.summary.total.plain(), p.summary.paid.plain(), p.summary.outstanding.plain(),
                      QString::number(p.summary.count)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    // Taken once and used for filling and for both calculations, so a run past midnight does not
    // move "today" between them.
    const QDateTime now = QDateTime::currentDateTime();
    fill(now);
    (void)new SalesController();
    std::printf("%d sale lines, %d sales; median of %d rounds\n",
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM sales_details")).toInt(),
                sql::scalar(QStringLiteral("SELECT COUNT(*) FROM sales")).toInt(), kRounds);

    QList<double> cardsMs, sqlMs;
    Cards cards;
    Plain plain;
    // Both sides are timed in every round, one after the other, so a slow spell of the machine
    // tends to touch both. The results of the last round are the ones compared.
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        cards = recompute(now);
        cardsMs << ms(t);
        t.restart();
        plain = aggregates(now);
        sqlMs << ms(t);
    }
    const bool agree = figures(cards) == figures(plain);
    std::printf("three cards %.1f ms, aggregate queries %.1f ms, ratio %.2fx; figures %s\n", median(cardsMs),
                median(sqlMs), median(cardsMs) / median(sqlMs), agree ? "agree" : "DIFFER");
    // Prints both lists in the same order, so the differing figure can be found by its place.
    if (!agree)
        std::printf("  cards: %s\n  plain: %s\n", qPrintable(figures(cards).join(QLatin1Char(' '))),
                    qPrintable(figures(plain).join(QLatin1Char(' '))));

    // The sales list's search: each keystroke narrows the list window in SQL,
    // which the page reads as its count with its sums and its first page.
    const QString figures = SaleListView::figures(SaleListSums::sales());
    // Does what the page does for one change of the text: sets the search, reads count and sums
    // together, then fetches the first page. The local text named figures hides the functions of
    // that name from here on, so calls to them have to stay above it.
    const auto keystroke = [&figures](ListWindow& list, const QString& typed) {
        list.setSearch(typed);
        const int count = SaleListTotals::of(list.countWith(figures), true).count;
        for (int i = 0; i < std::min(count, ListWindow::kPageSize); ++i)
            (void)list.row(i);
        return count;
    };
    QList<double> firstMs, nextMs, likeMs;
    int found = 0, liked = 0;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        // Making the window counts towards the first keystroke. The same window then goes from
        // "42" to "421", so the second time is that of narrowing a search already made.
        ListWindow list(SaleListView::query(QStringLiteral("sales")));
        (void)keystroke(list, QStringLiteral("42"));
        firstMs << ms(t);
        t.restart();
        found = keystroke(list, QStringLiteral("421"));
        nextMs << ms(t);
        t.restart();
        const char* where = "FROM sales WHERE is_deleted = 0 AND (CAST(SNO AS TEXT) LIKE ?1 OR lower(CName) LIKE ?1 "
                            "OR CAST(NetAmount AS TEXT) LIKE ?1)";
        // The pattern of the second keystroke. The first keystroke's ratio is taken against this
        // query too, although it searched for "42".
        const QStringList like{QStringLiteral("%421%")};
        // The number returned is used as the count of matches, to be held against the list's own.
        liked = int(BenchKit::plain(QByteArray("SELECT COUNT(*), SUM(NetAmount), SUM(MAX(NetAmount - Paid, 0)) ")
                                        .append(where)
                                        .constData(),
                                    like));
        (void)BenchKit::plain(QByteArray("SELECT * ").append(where).append(" ORDER BY rowid LIMIT 200").constData(), like);
        likeMs << ms(t);
    }
    std::printf("list search: first keystroke %.1f ms, next %.1f ms, LIKE query %.1f ms, ratios %.2fx and %.2fx; "
                "%d and %d found %s\n",
                median(firstMs), median(nextMs), median(likeMs), median(firstMs) / median(likeMs),
                median(nextMs) / median(likeMs), found, liked, found == liked ? "(agree)" : "(DIFFER)");
    return 0;
}
