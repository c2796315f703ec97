// Opening the ledger page of a customer with 2,000 rows over 100,000 sale
// lines (the lines of all listed invoices read in one query) beside the plain
// SQLite queries for those rows and lines.
#include "BenchKit.h"

#include "app/Registrations.h"
#include "core/Booking.h"
#include "core/Sql.h"
#include "parties/InvoiceLines.h"
#include "parties/ui/LedgerHistory.h"
#include "parties/ui/PartyLedgerScreen.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

namespace {

using BenchKit::ms;

constexpr int kRows = 2000;
constexpr int kLines = 100000;
constexpr int kRuns = 5;

// Ledger row i carries invoice number i + 1, so the customer's page lists invoices 1 to 2,000. The
// sale lines below use the same numbers as InvoiceID, which is what ties them to the rows.
void seed()
{
    Booking booking;
    sql::exec("INSERT INTO customers (id, server_id, branchId, name, phone, balance, sync_status) "
              "VALUES (1, 'c1', 1, 'Ali', '0300', 0, 'synced')");
    sql::Prepared row(QStringLiteral("INSERT INTO customer_ledger (sno, server_id, branchId, ino, customer_id, sales, payment, "
                                     "return_amount, balance, payment_type, description, date, time, sync_status) "
                                     "VALUES (?, ?, 1, ?, 1, 10, 0, 0, ?, 'Sale', 'Credit sale', '01-05-2026', "
                                     "'10:00:00 AM', 'synced')"));
    for (int i = 0; i < kRows; ++i)
        row.exec({qint64(i + 1), QString(QStringLiteral("l") + QString::number(i)), qint64(i + 1), double(i)});
    // Lines of 50,000 invoices: two for each listed one, the rest elsewhere.
    sql::Prepared line(QStringLiteral("INSERT INTO sales_details (branchId, ProductName, UnitPrice, Quantity, Total, InvoiceID) "
                                      "VALUES (1, 'Soap', 40, 2, 80, ?)"));
    // Integer division gives two lines in a row the same invoice: i = 0 and 1 go to invoice 1, i =
    // 2 and 3 to invoice 2, and i = 99,999 to invoice 50,000. The listed invoices therefore own
    // 4,000 of the 100,000 lines.
    for (int i = 0; i < kLines; ++i)
        line.exec({qint64(i / 2 + 1)});
    booking.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, because Qt chooses its platform plugin while that object is
    // constructed.
    BenchKit::headless();
    QApplication app(argc, argv);
    const BenchKit::Shop shop;
    seed();
    Registrations::registerAll();

    QElapsedTimer t;
    t.start();
    int shownLines = 0;
    // Each run builds a new page and destroys it at the end of the pass, so both are in the
    // measured time. Asking every row for its line texts makes sure the lines are really read.
    for (int i = 0; i < kRuns; ++i) {
        CustomerLedgerScreen page(1, QStringLiteral("Ali"));
        for (int r = 0; r < page.history()->rowCount(); ++r)
            shownLines += int(page.history()->lineTexts(r).size());
    }
    const double pageMs = ms(t) / kRuns;

    t.restart();
    for (int i = 0; i < kRuns; ++i) {
        const QList<sql::Row> rows = sql::query(QStringLiteral("SELECT * FROM customer_ledger WHERE customer_id = 1 AND "
                                                               "is_deleted = 0 ORDER BY sno DESC"));
        // The invoice numbers are bound as one JSON array, [2000,1999,...,1], which json_each
        // turns back into rows. One query with one parameter then covers any number of invoices.
        QJsonArray ids;
        for (const sql::Row& r : rows)
            ids.append(r.value(QStringLiteral("ino")).toLongLong());
        (void)sql::query(QStringLiteral("SELECT * FROM sales_details WHERE InvoiceID IN (SELECT value FROM json_each(?))"),
                         {QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))});
    }
    const double plainMs = ms(t) / kRuns;

    // The line count was summed over all the runs, so it is divided by kRuns to give the figure
    // for one page.
    std::printf("ledger page of %d rows over %d sale lines: %.1f ms (%d lines shown)\n", kRows, kLines, pageMs,
                shownLines / kRuns);
    std::printf("plain SQLite rows and lines:                 %.1f ms\n", plainMs);
    std::printf("ratio page / plain: %.2f\n", pageMs / plainMs);
    if (shownLines == 0)
        std::printf("(no sales line reader is registered yet: the page read no lines)\n");
    return 0;
}
