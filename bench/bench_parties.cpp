// The party side at size: a customer posting (balance, ledger row, the shown
// ledger re-read) at 100,000 ledger rows beside the plain SQLite statements;
// the bulk download of 20,000 customers beside a plain insert of them; and the
// customers page's search over 50,000 customers (its count and first page, as
// the page reads them) beside SQLite LIKE through its own API.
#include "BenchKit.h"

#include "core/Booking.h"
#include "core/ListWindow.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/PartyPostings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>

namespace {

using BenchKit::ms;
using BenchKit::msEach;

// The rows are shared out evenly among the 100 seeded customers, so each holds 100,000 / 100 =
// 1,000 of them. Changing this number also changes how much the open ledger page of customer 1 has
// to re-read in the posting test.
constexpr int kLedgerRows = 100000;
constexpr int kPostings = 20;
constexpr int kDownloaded = 20000;
// This is the size of the whole table at search time, not the number of rows added for it: the
// seeded and downloaded customers count towards it.
constexpr int kSearched = 50000;

void seedLedger()
{
    Booking booking;
    sql::Prepared customer(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name, phone, balance, sync_status) "
                                          "VALUES (?, ?, 1, ?, ?, 0, 'synced')"));
    for (int i = 1; i <= 100; ++i)
        customer.exec({qint64(i), QString(QStringLiteral("c") + QString::number(i)),
                       QString(QStringLiteral("Customer ") + QString::number(i)), QStringLiteral("0300")});
    sql::Prepared row(QStringLiteral("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, payment, "
                                     "return_amount, balance, payment_type, description, date, time, sync_status) "
                                     "VALUES (?, ?, 1, 0, ?, 10, 0, 0, ?, 'Sale', '', '01-05-2026', '10:00:00 AM', 'synced')"));
    // Customer ids cycle through 1 to 100: i = 0 gives customer 1, i = 99 gives customer 100, and
    // i = 100 gives customer 1 again. The balance is just the loop counter, not a running total of
    // the sales.
    for (int i = 0; i < kLedgerRows; ++i)
        row.exec({qint64(i + 1), QString(QStringLiteral("l") + QString::number(i)), qint64(1 + i % 100), double(i)});
    booking.commit();
}

// Ids start at 1000, above the seeded 1 to 100, and every server_id starts with "d", which the
// cleanup in main uses to find these rows again. The balance is text with a thousands separator,
// while the plain insert writes the number 1500 directly.
QJsonArray downloadedCustomers()
{
    QJsonArray list;
    for (int i = 0; i < kDownloaded; ++i)
        list.append(QJsonObject{{QStringLiteral("id"), i + 1000},
                                {QStringLiteral("server_id"), QString(QStringLiteral("d") + QString::number(i))},
                                {QStringLiteral("branchId"), 1},
                                {QStringLiteral("name"), QString(QStringLiteral("Buyer ") + QString::number(i))},
                                {QStringLiteral("Phone"), QString(QStringLiteral("0300") + QString::number(i))},
                                {QStringLiteral("address"), QStringLiteral("Road")},
                                {QStringLiteral("balance"), QStringLiteral("1,500")},
                                {QStringLiteral("updated_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchKit::Shop shop;
    seedLedger();

    // A customer's ledger page is open: each posting re-reads its 1,000 rows.
    Registry::put(new CustomerController());
    auto* ledgers = Registry::find<CustomerLedgerController>();
    (void)ledgers->fetchLedgerByCustomer(1);
    // One sale is filled in once and handed to all the postings, so building it is not part of the
    // timing. Its sales of 10 is the same amount as the 1,000 cents passed beside it; change both
    // together, and the plain statements too.
    CustomerLedgerModel sale;
    sale.payment_type = QStringLiteral("Sale");
    sale.sales = 10;
    sale.date = QStringLiteral("01-06-2026");
    sale.time = QStringLiteral("11:00:00 AM");
    const double postingMs = msEach(kPostings, [&](int) { (void)PartyPostings::customer(1, Money::fromCents(1000), sale); });

    // RETURNING hands back the new balance from the update itself, so no second read is needed
    // before the ledger row is written. Both statements are prepared ahead of the timed loop.
    sql::Prepared balancePlain(QStringLiteral("UPDATE customers SET balance = balance + 10 WHERE id = 1 RETURNING balance"));
    sql::Prepared rowPlain(QStringLiteral("INSERT INTO customer_ledger (sno, server_id, customer_id, sales, balance) "
                                          "VALUES (?, ?, 1, 10, ?)"));
    // The plain side writes the balance and the ledger row but does not re-read the customer's
    // ledger, so the cost of that re-read shows up in the ratio. Taking the first row relies on
    // customer 1 having been seeded.
    const double postingPlainMs = msEach(kPostings, [&](int i) {
        Booking b;
        const double balance = balancePlain.query({}).first().value(QStringLiteral("balance")).toDouble();
        // Numbers run from 900000 to 900019, well above the seeded 1 to 100,000.
        rowPlain.exec({qint64(900000 + i), QString(QStringLiteral("p") + QString::number(i)), balance});
        b.commit();
    });

    // The bulk download's merge against a plain insert of the same rows.
    const QJsonArray list = downloadedCustomers();
    // The result is put together by hand, so the merge is timed without any network. The list is
    // also built before the timer starts.
    DownloadResult downloaded;
    downloaded.ok = true;
    downloaded.data = list;
    QElapsedTimer t;
    t.start();
    (void)CustomerController::storeDownload(downloaded);
    const double mergeMs = ms(t);
    // The downloaded rows are really removed, not just flagged, because the plain insert writes
    // the same ids and server ids. The pattern spares the seeded customers, whose server ids start
    // with "c". The timer restarts afterwards, so the delete is not counted.
    sql::exec(QStringLiteral("DELETE FROM customers WHERE server_id LIKE 'd%'"));
    t.restart();
    {
        Booking b;
        sql::Prepared insert(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name, phone, address, balance, "
                                            "is_deleted, sync_status, updated_at) VALUES (?, ?, 1, ?, ?, 'Road', 1500, 0, "
                                            "'synced', '2026-01-01T00:00:00Z')"));
        // Reading the fields out of the JSON is timed here as well, as is preparing the insert
        // above.
        for (const QJsonValue& v : list) {
            const QJsonObject o = v.toObject();
            insert.exec({o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("server_id")).toString(),
                         o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("Phone")).toString()});
        }
        b.commit();
    }
    const double insertMs = ms(t);

    // The customers page's search over 50,000 customers.
    {
        Booking b;
        sql::Prepared insert(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name, phone, balance, sync_status) "
                                            "VALUES (?, ?, 1, ?, ?, 0, 'synced')"));
        // Tops the table up with 50,000 - 20,000 - 100 = 29,900 customers. Their ids start at
        // 500000, clear of the downloaded ones, which end at 20999.
        for (int i = 0; i < kSearched - kDownloaded - 100; ++i)
            insert.exec({qint64(500000 + i), QString(QStringLiteral("t") + QString::number(i)),
                         QString(QStringLiteral("Till Buyer ") + QString::number(i)),
                         QString(QStringLiteral("0345") + QString::number(i))});
        b.commit();
    }
    t.restart();
    ListWindow page(CustomerController::listQuery());
    // The capitals test matching without regard to case, as LIKE does for ASCII letters. Names
    // numbered 12, 120 to 129, 1200 to 1299 and 12000 to 12999 match: 1,111 among the downloaded
    // customers and 1,111 among the added ones, 2,222 in all.
    page.setSearch(QStringLiteral("BUYER 12"));
    const int found = page.count();
    // The smaller of the two bounds keeps the loop within the matches when they fill less than a
    // page.
    for (int i = 0; i < std::min(found, ListWindow::kPageSize); ++i)
        (void)page.row(i);
    const double searchMs = ms(t);
    t.restart();
    const QStringList like{QStringLiteral("%BUYER 12%")};
    // The unary plus keeps SQLite from using an index on is_deleted for that term. ?1 appears
    // twice but is bound once, so a single pattern serves both name and phone.
    const int plainFound = int(BenchKit::plain("SELECT COUNT(*) FROM customers WHERE +is_deleted = 0 "
                                               "AND (name LIKE ?1 OR phone LIKE ?1)", like));
    (void)BenchKit::plain("SELECT * FROM customers WHERE +is_deleted = 0 AND (name LIKE ?1 OR phone LIKE ?1) "
                          "ORDER BY rowid LIMIT 200", like);
    const double likeMs = ms(t);

    std::printf("customer posting at %d ledger rows:   %7.2f ms (%.1fx the plain statements, %.2f ms)\n", kLedgerRows,
                postingMs, postingMs / postingPlainMs, postingPlainMs);
    std::printf("bulk download of %d customers:        %7.2f ms (%.1fx a plain insert, %.2f ms)\n", kDownloaded, mergeMs,
                mergeMs / insertMs, insertMs);
    // Both match counts are printed so that a difference between the two searches is visible
    // beside their times.
    std::printf("customers page search over %d (%d found): %7.2f ms (%.1fx SQLite LIKE, %.2f ms, %d found)\n",
                kSearched, found, searchMs, searchMs / likeMs, likeMs, plainFound);
    return 0;
}
