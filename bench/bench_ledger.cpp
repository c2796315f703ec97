// Stock movements written to a product ledger of 100,000 rows dated over a
// year, each write timed on its own (the first after the ledger is read
// included) with the event-loop turn that follows it, where its upload starts
// (the upload itself waits on the network, which staff do not wait for);
// beside the plain SQLite insert of the same row. Also the ledger page's
// 30-day period (its count and first page) and its count of every row, and
// the "full" report of every row: the time to build its pages and write the
// PDF, and the peak resident memory.
#include "BenchKit.h"
#include "ShopData.h"

#include "core/ListWindow.h"
#include "core/Sql.h"
#include "documents/PdfFontHelper.h"
#include "products/ui/ProductLedgerReport.h"
#include "products/ProductLedgerController.h"

#include <QGuiApplication>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kWrites = 20;

using BenchKit::ms;

ProductLedgerModel movement(qint64 sno)
{
    ProductLedgerModel m;
    m.sno = sno;
    m.item_code = ShopData::itemCode(1);
    m.sale_quantity = 1;
    m.description = QStringLiteral("Sale");
    m.branchId = 1;
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    BenchKit::headless();
    QGuiApplication app(argc, argv);
    BenchKit::pointAtServer(1); // nothing listens: each upload fails at once
    const BenchKit::Shop shop;
    ShopData::insertLedger(ShopData::ledger(kRows, 5000));

    ProductLedgerController ledger;
    QElapsedTimer t;

    // Each write, then the event-loop turn that starts its upload. Nothing
    // listens at the server address, so waiting for the upload to end would
    // time the connection's own timeout, not the write.
    QList<double> writes;
    for (int i = 0; i < kWrites; ++i) {
        t.restart();
        (void)ledger.addItem(movement(i + 1));
        QCoreApplication::processEvents();
        writes << ms(t);
    }

    // The plain reference: the same row inserted through SQLite's own API.
    SQLite::Statement plain(sql::db(), "INSERT INTO product_ledger (sno, item_code, sync_status, description, "
                                       "sale_quantity, updated_at, date, time, branchId) "
                                       "VALUES (?, 8900001, 'pending', 'Sale', 1, '2025-01-01T00:00:00Z', "
                                       "'03-07-2025', '10:00:00', 1)");
    t.restart();
    for (int i = 0; i < kWrites; ++i) {
        plain.bind(1, static_cast<int64_t>(kWrites + i + 1));
        plain.exec();
        plain.reset();
    }
    const double plainMs = ms(t) / kWrites;

    // The ledger page's 30-day period: its count and first page.
    const QDateTime now = QDateTime(QDate(2025, 12, 31), QTime(12, 0));
    ledger.filterByDateRange(now.addDays(-30), now);
    t.restart();
    ListWindow page(ProductLedgerController::listQuery());
    sql::Params args;
    page.setFilter(ProductLedgerController::rowsCondition(ledger.filter(), QStringLiteral("overall"), args), args);
    const int periodRows = page.count();
    (void)page.row(0);
    const double dateFilterMs = ms(t);
    t.restart();
    const int total = ledger.countItems();
    const double totalMs = ms(t);

    // The "full" report of every row, as the ledger screen prints it.
    PdfFontHelper::init();
    const long before = BenchKit::rssKb();
    BenchKit::resetPeak();
    int progressCalls = 0;
    t.restart();
    QList<ProductLedgerModel> rows;
    ProductLedgerRows::each({}, [&rows](const ProductLedgerModel& m) { rows << m; });
    const Document report = ProductLedgerReport::build(rows,
                                                       ProductLedgerReport::Heading(), [&](int) {
                                                           ++progressCalls;
                                                           return true;
                                                       });
    const double buildMs = ms(t);
    const long built = BenchKit::rssKb();
    t.restart();
    const Outcome written = report.writePdf(shop.filePath(QStringLiteral("report.pdf")));
    const double writeMs = ms(t);

    std::printf("ledger of %d rows over a year; plain insert of one row %.2f ms\n", kRows, plainMs);
    std::printf("each write with the turn that starts its upload (ms):");
    for (double w : writes)
        std::printf(" %.1f", w);
    QList<double> sorted = writes;
    std::sort(sorted.begin(), sorted.end());
    std::printf("\nfirst write %.1f ms (%.1fx), median %.1f ms (%.1fx), slowest %.1f ms\n", writes.first(),
                writes.first() / plainMs, sorted.at(sorted.size() / 2), sorted.at(sorted.size() / 2) / plainMs,
                sorted.last());
    std::printf("the page's 30-day period, count and first page: %.1f ms (%d rows); \"Total Records\": %.1f ms "
                "(%d rows)\n",
                dateFilterMs, periodRows, totalMs, total);
    std::printf("full report: %d pages built in %.0f ms (%d progress calls), PDF %s in %.0f ms; resident %.0f MB "
                "before, %.0f MB built, peak %.0f MB\n",
                report.pageCount(), buildMs, progressCalls, written ? "written" : qPrintable(written.error()), writeMs,
                before / 1024.0, built / 1024.0, BenchKit::rssKb("VmHWM") / 1024.0);
    return 0;
}
