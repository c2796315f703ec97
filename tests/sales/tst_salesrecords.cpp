/*
 * Drives the sales models and controllers against a real database and compares what comes back
 * with rows written beforehand. The reader tests pass maps straight to fromMap; the others plant
 * rows with addSale and addLine, call a controller, and check its answer or the stored columns
 * through SQL. The single test server is started once, while init() resets the fixtures and signs
 * in again before each test and data row, so tests share no rows and may run in any order.
 */
#include "SalesFixtures.h"

#include "FullScans.h"

#include "sales/SalesCardsController.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"

using namespace salesfx;

// The sales records: how rows and server maps are read, and the look-ups the
// screens and the customer ledger make.
class TestSalesRecords : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // Qt Test calls init() before every data row too, so a row added in one case is gone in
        // the next.
        fixtures::freshStart(server);
        fixtures::signIn();
    }

    void headerReaders_data()
    {
        // An invalid QVariant in "sno" or "deleted" means the model's optional must be empty,
        // which is different from holding 0.
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<QVariant>("sno");
        QTest::addColumn<double>("net");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<QVariant>("deleted");
        QTest::newRow("numbers") << QVariantMap{{"SNO", 12}, {"NetAmount", 150}, {"isReturned", 1}, {"is_deleted", 0}}
                                 << QVariant(12) << 150.0 << true << QVariant(0);
        // Texts are read as numbers, with the thousands comma dropped: "1,234.50" gives 1234.5.
        QTest::newRow("texts") << QVariantMap{{"SNO", "12"}, {"NetAmount", "1,234.50"}, {"isReturned", "1"}, {"is_deleted", "1"}}
                               << QVariant(12) << 1234.5 << true << QVariant(1);
        // JSON numbers can arrive as doubles, so 12.0 must still give the whole number 12. With
        // is_deleted absent the optional stays empty.
        QTest::newRow("whole real number") << QVariantMap{{"SNO", 12.0}, {"NetAmount", 2.5}, {"isReturned", true}}
                                           << QVariant(12) << 2.5 << true << QVariant();
        QTest::newRow("missing") << QVariantMap{} << QVariant() << 0.0 << false << QVariant();
        // Unreadable input does not throw here: "x" leaves SNO empty and "abc" gives an amount of
        // 0.0.
        QTest::newRow("unreadable") << QVariantMap{{"SNO", "x"}, {"NetAmount", "abc"}, {"isReturned", "0"}}
                                    << QVariant() << 0.0 << false << QVariant();
    }
    void headerReaders()
    {
        QFETCH(QVariantMap, map);
        QFETCH(QVariant, sno);
        QFETCH(double, net);
        QFETCH(bool, returned);
        QFETCH(QVariant, deleted);
        const SalesModel s = SalesModel::fromMap(map);
        QCOMPARE(s.SNO.has_value(), sno.isValid());
        // An empty optional must not be dereferenced, so the value is compared only when one is
        // expected.
        if (sno.isValid())
            QCOMPARE(*s.SNO, sno.toLongLong());
        QCOMPARE(s.NetAmount, net);
        QCOMPARE(s.isReturned, returned);
        QCOMPARE(s.is_deleted.has_value(), deleted.isValid());
        // The return model reads the same map, so both header readers are held to one rule for
        // amounts and numbers.
        const SalesReturnModel r = SalesReturnModel::fromMap(map);
        QCOMPARE(r.NetAmount, net);
        QCOMPARE(r.SNO, s.SNO);
    }

    void lineReaders()
    {
        // The types are wrong on purpose: SNO is a text with a comma, InvoiceID a real number,
        // ProductName a number. They must come out as 1001, 55 and "77".
        const QVariantMap map{{"SNO", "1,001"}, {"Total", "1,234.50"}, {"Quantity", 0.4}, {"InvoiceID", 55.0},
                              {"ProductName", 77}};
        // Both line models are viewed as SaleLine, so one set of checks covers sale lines and
        // return lines.
        for (const SaleLine& l : {SaleLine(SalesDetailsModel::fromMap(map)), SaleLine(SalesReturnDetailsModel::fromMap(map))}) {
            QCOMPARE(l.SNO, 1001);
            QCOMPARE(*l.Total, 1234.5);
            QCOMPARE(*l.Quantity, 0.4);
            QCOMPARE(*l.InvoiceID, 55);
            QCOMPARE(*l.ProductName, QStringLiteral("77"));
            // Neither key is in the map; these are the defaults a line read from the server starts
            // with.
            QCOMPARE(l.is_deleted, 0);
            QCOMPARE(l.sync_status, QStringLiteral("pending"));
        }
        // A list cannot be turned into a text, and this is reported by throwing instead of
        // yielding an empty name.
        QVERIFY_THROWS_EXCEPTION(std::exception, SalesModel::fromMap({{"CName", QVariantList{1}}}));
    }

    // The lines of one invoice and of many, deleted lines included, in table order.
    void linesByInvoice()
    {
        addLine("sales_details", 3, 100);
        addLine("sales_details", 1, 200);
        addLine("sales_details", 2, 100, "synced", 1);
        addLine("sales_return_details", 9, 100);
        SalesDetailsController details;
        QList<qint64> snos;
        for (const SalesDetailsModel& l : details.getDetailsForInvoice(100))
            snos << l.SNO;
        QCOMPARE(snos, (QList<qint64>{3, 2}));
        QVERIFY(details.getDetailsForInvoice(300).isEmpty());

        const auto many = details.getDetailsForInvoices({100, 200, 300});
        // Invoice 300 has no lines and therefore no entry in the result, hence two keys for three
        // numbers asked.
        QCOMPARE(many.size(), 2);
        QCOMPARE(many.value(100).size(), 2);
        QCOMPARE(many.value(200).first().SNO, 1);
        QVERIFY(details.getDetailsForInvoices({}).isEmpty());

        SalesReturnDetailsController returned;
        QCOMPARE(returned.getDetailsForInvoice(100).size(), 1);
    }

    // Starting the sales controllers and the cards reads no sales table whole
    // on the window's thread: screens read what they show as they open.
    void startReadsNoTableWhole()
    {
        // The four tables need rows, with return records under negative numbers, before the
        // controllers are started.
        for (qint64 n = 1; n <= 3; ++n) {
            addSale("sales", n, 500 + n);
            addLine("sales_details", n, 500 + n);
            addSale("sales_return", n, -500 - n);
            addLine("sales_return_details", n, -500 - n);
        }
        // Watching starts after the rows are planted, so what is recorded comes from the
        // controllers and the cards.
        const FullScans scans;
        (void)Registry::find<SalesController>();
        (void)Registry::find<SalesReturnController>();
        (void)Registry::find<SalesCardsController>()->summary();
        // Work that the controllers queued while starting runs here, before the scans are counted.
        QCoreApplication::processEvents();
        QCOMPARE(scans.scanned(), QStringList{});
    }

    void saleById()
    {
        addSale("sales", 1, 500, "synced", 1);
        addSale("sales", 2, 500);
        addSale("sales", 3, 600);
        SalesController sales;
        QCOMPARE(sales.getSaleById(500)->id, 1); // the first in table order, deleted ones included
        QVERIFY(!sales.getSaleById(700));
    }

    // Two sales sharing a number: the returned mark goes by the sale's own key.
    void returnedMarkByKey()
    {
        // Both sales carry number 500 and getSaleById returns id 1, so a mark made by number would
        // also reach id 2.
        addSale("sales", 1, 500);
        addSale("sales", 2, 500);
        SalesController sales;
        QVERIFY(sales.markSaleAsReturned(*sales.getSaleById(500)).ok());
        QCOMPARE(value("SELECT isReturned FROM sales WHERE id = 1").toInt(), 1);
        QCOMPARE(value("SELECT sync_status FROM sales WHERE id = 1").toString(), QStringLiteral("pending"));
        QVERIFY(value("SELECT updated_at FROM sales WHERE id = 1").toString().endsWith('Z'));
        QCOMPARE(value("SELECT isReturned FROM sales WHERE id = 2").toInt(), 0);
        // A key that matches no row must come back as an error, not as a success that changed
        // nothing.
        SalesModel unknown;
        unknown.server_id = QStringLiteral("nowhere");
        QVERIFY(!sales.markSaleAsReturned(unknown).ok());
    }

    // A record's amounts and a line's Total and Margin are stored in whole
    // cents; a unit price (per gram), a quantity and a line's discount as given.
    void storedInCents()
    {
        SalesController sales;
        SalesModel sale;
        sale.SNO = 77;
        // Rounding to cents: 10.236 becomes 10.24, 4.004 becomes 4.00 and 6.232 becomes 6.23.
        sale.TotalAmount = 10.236;
        sale.NetAmount = 10.236;
        sale.Paid = 4.004;
        sale.Balance = 6.232;
        sale.isReturned = true;
        QVERIFY(sales.addSale(sale).ok());
        const sql::Row header = sql::queryOne("SELECT * FROM sales WHERE SNO = 77");
        QCOMPARE(header.value("TotalAmount").toDouble(), 10.24);
        QCOMPARE(header.value("NetAmount").toDouble(), 10.24);
        QCOMPARE(header.value("Paid").toDouble(), 4.0);
        QCOMPARE(header.value("Balance").toDouble(), 6.23);
        QCOMPARE(header.value("isReturned").toInt(), 1);
        QCOMPARE(header.value("is_deleted").toInt(), 0);

        SalesDetailsController lines;
        SalesDetailsModel l;
        l.InvoiceID = 77;
        // Rounded to cents this price would be 0.01, a fifth less, which is why unit prices are
        // stored as given.
        l.UnitPrice = 0.0125;
        l.Quantity = 250.5;
        l.Discount = 2.5;
        l.Total = 3.0531;
        l.Margin = 0.337;
        QVERIFY(lines.addSaleDetail(l).ok());
        const sql::Row line = sql::queryOne("SELECT * FROM sales_details WHERE InvoiceID = 77");
        QCOMPARE(line.value("UnitPrice").toDouble(), 0.0125);
        QCOMPARE(line.value("Quantity").toDouble(), 250.5);
        QCOMPARE(line.value("Discount").toDouble(), 2.5);
        QCOMPARE(line.value("Total").toDouble(), 3.05);
        QCOMPARE(line.value("Margin").toDouble(), 0.34);
        QCOMPARE(line.value("sync_status").toString(), QStringLiteral("pending"));
    }

    // A failed insert is reported, not swallowed.
    void failedInsertReported()
    {
        // The planted sale has server_id "s-1". The new one takes the same key with another SNO,
        // so the clash is on server_id.
        addSale("sales", 1, 500);
        SalesController sales;
        SalesModel dup;
        dup.server_id = QStringLiteral("s-1");
        dup.SNO = 501;
        const auto added = sales.addSale(dup);
        QVERIFY(!added.ok());
        QVERIFY(added.error().contains("sales"));
        SalesReturnDetailsController lines;
        SalesReturnDetailsModel l;
        l.server_id = QStringLiteral("l-9");
        // The row holding "l-9" goes in before addSaleDetail, so the insert below meets an
        // existing key.
        addLine("sales_return_details", 9, 1);
        QVERIFY(!lines.addSaleDetail(l).ok());
    }
};

DIRU_TEST_MAIN(TestSalesRecords)
#include "tst_salesrecords.moc"
