#include "CountedRows.h"
#include "PdfReadBack.h"
#include "ShopFixtures.h"

#include "banking/CashFlowController.h"
#include "banking/TransactionController.h"
#include "banking/ui/CashFlowReport.h"
#include "banking/ui/TransactionReport.h"
#include "core/Fields.h"
#include "core/database/OfflineDB.h"
#include "core/database/WorkerDb.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/ReportJob.h"
#include "documents/ReportProgress.h"
#include "products/ProductLedgerRows.h"
#include "products/ui/ProductLedgerReport.h"
#include "sync/RowMerger.h"

#include <SQLiteCpp/Database.h>

using namespace shopfx;

namespace {

constexpr int kRows = 3000;

// The first and the last row each report lists, told apart by their text.
QString entry(int n)
{
    return QStringLiteral("Entry %1").arg(n, 5, 10, QLatin1Char('0'));
}

// Rows for every report: the product ledger, the cash book and the journal.
void seedReportRows()
{
    // entry(i), and a day of 2024 as the tables keep it (MM-dd-yyyy).
    const QString entryOfI = QStringLiteral("printf('Entry %05d', i)");
    const QString dayOfI = QStringLiteral("strftime('%m-%d-%Y', '2024-01-01', (i % 300) || ' days')");
    CountedRows::insert("INSERT INTO product_ledger (sno, item_code, description, date, time, sale_quantity, branchId, "
                        "is_deleted) SELECT i, 101, " + entryOfI + ", " + dayOfI + ", '10:00:00 AM', 1, 7, 0 FROM n",
                        1, kRows);
    CountedRows::insert("INSERT INTO cash_flow (id, server_id, branchId, description, cash_in, cash_out, cash_in_hand, "
                        "date, time, is_deleted) SELECT i, 'cf-' || i, 7, " + entryOfI + ", 10, 0, 10, " + dayOfI
                            + ", '10:00:00 AM', 0 FROM n",
                        1, kRows);
    CountedRows::insert("INSERT INTO transections (id, server_id, branchId, type, entity_type, entity_name, cash_in, "
                        "cash_out, date, is_deleted) SELECT i, 't-' || i, 7, 'Sale', 'Customer', " + entryOfI
                            + ", 10, 0, " + dayOfI + ", 0 FROM n",
                        1, kRows);
}

struct Sold {
    int sales = 0;
    QString failure;
};

// Cash sales booked one after another while `running` holds, the window's
// events handled between them.
Sold sellWhile(const std::function<bool()>& running)
{
    Sold sold;
    while (running()) {
        const auto r = SaleBooking::book(cashSale({line(Rice, 1, 100)}, 100, 100));
        if (!r.ok()) {
            sold.failure = r.error();
            return sold;
        }
        ++sold.sales;
        QCoreApplication::processEvents();
    }
    return sold;
}

} // namespace

// A sale at the till while other work reads or writes the file: beside each
// report being written it commits at once (no waiting for the report's
// reads), beside a sync merge after one short batch at most.
class TestSaleAmidWork : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        PdfFontHelper::init();
    }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        openShop();
        sql::exec("UPDATE products SET quantity = 1000000 WHERE id = ?", {Rice});
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([](QWidget*, const QString&, const QString&) -> QString {
            return TestEnv::dir() + "/report.pdf";
        });
    }
    void cleanup()
    {
        OfflineDB::handle().setBusyTimeout(WorkerDb::kCommitWaitMs);
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
    }

    void aSaleCommitsAtOnceWhileAReportIsWritten_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("product ledger of every product") << "product ledger";
        QTest::newRow("cash book") << "cash book";
        QTest::newRow("journal") << "journal";
    }
    void aSaleCommitsAtOnceWhileAReportIsWritten()
    {
        QFETCH(QString, report);
        seedReportRows();
        QWidget page;
        if (report == QLatin1String("product ledger")) {
            const ProductLedgerReport::Heading heading;
            ReportJob::start(
                &page, QStringLiteral("Product Ledger Report"), {},
                [heading](const ReportRun& run) { ProductLedgerReport::write(ProductLedgerFilter(), heading, run); },
                [](const Printing::Outcome&) {});
        } else if (report == QLatin1String("cash book")) {
            CashFlowReport::generate(*Registry::find<CashFlowController>(), &page);
        } else {
            TransactionReport::generate(*Registry::find<TransactionController>(), &page);
        }
        QVERIFY(page.findChild<ReportProgress*>());
        // No busy wait: a booking that had to wait for the report's reads fails.
        OfflineDB::handle().setBusyTimeout(0);
        const Sold sold = sellWhile([&page] { return page.findChild<ReportProgress*>() != nullptr; });
        OfflineDB::handle().setBusyTimeout(WorkerDb::kCommitWaitMs);
        QVERIFY2(sold.failure.isEmpty(), qPrintable(sold.failure));
        QVERIFY(sold.sales > 0);
        QCOMPARE(salesfx::count("sales"), sold.sales);

        const QString pdf = TestEnv::dir() + "/report.pdf";
        QVERIFY(QFile::exists(pdf));
        const QString text = PdfReadBack::text(pdf);
        QVERIFY(text.contains(entry(1)));
        QVERIFY(text.contains(entry(kRows)));
    }

    // A download merged in batches meanwhile: every sale commits, every row
    // of the download is stored.
    void aSaleCommitsDuringASyncMerge()
    {
        constexpr int kElements = 30000;
        QJsonArray elements;
        for (int i = 0; i < kElements; ++i)
            elements.append(QJsonObject{{"id", 1000 + i}, {"server_id", QStringLiteral("m%1").arg(i)},
                                        {"name", QStringLiteral("server %1").arg(i)}});
        MergePlan plan;
        plan.name = plan.table = QStringLiteral("customers");
        plan.toRow = [](const QJsonObject& o) {
            sql::Row r;
            r["id"] = Fields::fromJson(o.value("id"));
            r["name"] = o.value("name").toString();
            r["branchId"] = 7;
            return r;
        };
        QObject context;
        std::optional<MergeStats> merged;
        RowMerger::mergeInBatches(plan, elements, &context, {}, [&merged](const MergeStats& s) { merged = s; });
        int left = 5;
        const Sold sold = sellWhile([&merged, &left] { return left-- > 0 && !merged.has_value(); });
        QVERIFY2(sold.failure.isEmpty(), qPrintable(sold.failure));
        QCOMPARE(sold.sales, 5);
        QVERIFY(!merged.has_value()); // all sold while the merge ran
        QTRY_VERIFY_WITH_TIMEOUT(merged.has_value(), 120000);
        QCOMPARE(merged->inserted, kElements);
        QCOMPARE(salesfx::count("sales"), sold.sales);
        QCOMPARE(salesfx::count("customers WHERE server_id LIKE 'm%'"), kElements);
    }
};

DIRU_TEST_MAIN(TestSaleAmidWork)
#include "tst_saleamidwork.moc"
