// Searching 100,000 purchases as the purchases list page does (after each
// change of the text: its three statistics and its first page, through its
// list query) beside a plain SQLite LIKE over the same texts, through
// SQLite's own API, summing the same columns.
#include "BenchKit.h"

#include "core/Booking.h"
#include "core/ListWindow.h"
#include "core/Sql.h"
#include "core/SqlSums.h"
#include "products/InvoiceList.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using BenchKit::ms;

constexpr int kPurchases = 100000;
// Each run searches all four texts, so the averages below rest on 5 * 4 = 20 searches.
constexpr int kRuns = 5;
const QStringList kSuppliers{QStringLiteral("Karim Traders"), QStringLiteral("Ali & Sons"), QStringLiteral("Noor Mills"),
                             QStringLiteral("Bilal Wholesale"), QStringLiteral("Zafar Brothers")};
// "ali" fits one supplier in five (LIKE ignores the case of ASCII letters), "25.0" can match only
// an amount, as numbers and names here hold no point, and "zzz" finds nothing.
const QStringList kQueries{QStringLiteral("ali"), QStringLiteral("25.0"), QStringLiteral("1234"), QStringLiteral("zzz")};

void seed()
{
    Booking booking;
    sql::Prepared row(QStringLiteral("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, SOldBalance, "
                                     "TotalAmount, Discount, NetAmount, Paid, Balance, Date, sync_status) "
                                     "VALUES (?, ?, 1, ?, 1, ?, 0, ?, 0, ?, ?, ?, '01-05-2026', 'synced')"));
    for (int i = 0; i < kPurchases; ++i) {
        // Amounts run from 25 (i = 0) to 12475 (i = 996) and start again at i = 997.
        const double net = (i % 997) * 12.5 + 25;
        // Every third purchase is half unpaid: i = 3 gives a net of 62.5, with 31.25 paid and
        // 31.25 owed.
        const double balance = i % 3 ? 0.0 : net / 2;
        // As 5 divides 50, a supplier meets just ten of the numbers, giving 50 names in all; i = 7
        // is "Noor Mills 7".
        const QString supplier = kSuppliers[i % kSuppliers.size()] + QLatin1Char(' ') + QString::number(i % 50);
        row.exec({qint64(i + 1), QString(QStringLiteral("p") + QString::number(i)), qint64(1000 + i), supplier, net, net,
                  net - balance, balance});
    }
    booking.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    seed();
    const ListQuery query = InvoiceList::query(QStringLiteral("purchases"), QStringLiteral("SName"));
    const QString figures = InvoiceList::figures(sql::unpaid());

    QElapsedTimer t;
    int found = 0;
    t.start();
    for (int run = 0; run < kRuns; ++run) {
        for (const QString& q : kQueries) {
            // A new window for each text, so no result of the text before is reused; making it is
            // part of the time.
            ListWindow list(query);
            list.setSearch(q);
            found += InvoiceList::figuresOf(list.countWith(figures)).count;
            // Reads one page at most, and no row when nothing was found.
            for (int i = 0; i < std::min(list.count(), ListWindow::kPageSize); ++i)
                (void)list.row(i);
        }
    }
    const double listMs = ms(t) / (kRuns * kQueries.size());

    int plainFound = 0;
    // ?1 stands three times but is bound once, so one pattern serves all three columns.
    const char* where = "FROM purchases WHERE CAST(SNO AS TEXT) LIKE ?1 OR SName LIKE ?1 OR CAST(NetAmount AS TEXT) LIKE ?1";
    // MAX with two arguments is SQLite's scalar function: an overpaid purchase adds 0 to the
    // unpaid sum instead of lowering it.
    const std::string sums = std::string("SELECT COUNT(*), SUM(NetAmount), SUM(MAX(COALESCE(NetAmount, 0) - COALESCE(Paid, 0), 0)) ") + where;
    const std::string page = std::string("SELECT * ") + where + " ORDER BY rowid LIMIT 200";
    t.restart();
    for (int run = 0; run < kRuns; ++run) {
        for (const QString& q : kQueries) {
            const QStringList like{QLatin1Char('%') + q + QLatin1Char('%')};
            plainFound += int(BenchKit::plain(sums.c_str(), like));
            (void)BenchKit::plain(page.c_str(), like);
        }
    }
    const double plainMs = ms(t) / (kRuns * kQueries.size());

    // Both totals grew over all runs; divided by kRuns they give the matches of the four texts
    // together, which should be equal on both lines.
    std::printf("purchases list over %d purchases, search, statistics and first page: %.1f ms per text (%d found)\n",
                kPurchases, listMs, found / kRuns);
    std::printf("plain SQLite LIKE over the same texts:                               %.1f ms per text (%d found)\n",
                plainMs, plainFound / kRuns);
    std::printf("ratio list / plain: %.2f\n", listMs / plainMs);
    return 0;
}
