#include "KilledChild.h"
#include "ShopFixtures.h"

#include "sales/ReturnBooking.h"
#include "sales/SalesController.h"

#include <QRandomGenerator>

using namespace shopfx;
using salesfx::count;
using salesfx::value;

// A process booking sales and returns in a loop, killed at random moments:
// after each kill the file holds whole sales and whole returns only.
class TestSaleCrash : public QObject {
    Q_OBJECT

    static constexpr double kNet = 225; // Rice 1 x 100 and Sugar 0.5 kg x 250

    static void checkWholeBookings()
    {
        QCOMPARE(value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const int sales = count("sales");
        const int returns = count("sales_return");
        // Each sale has all its rows and postings: two lines, two ledger rows, its cash.
        QCOMPARE(count("sales s WHERE (SELECT COUNT(*) FROM sales_details d WHERE d.InvoiceID = s.SNO) != 2"), 0);
        QCOMPARE(count("sales s WHERE (SELECT COUNT(*) FROM product_ledger l WHERE l.invoice_no = s.SNO "
                       "AND l.sale_quantity > 0) != 2"),
                 0);
        QCOMPARE(count("sales s WHERE (SELECT COUNT(*) FROM cash_flow f WHERE f.server_id = s.server_id) != 1"), 0);
        QCOMPARE(count("sales_details WHERE InvoiceID NOT IN (SELECT SNO FROM sales)"), 0);
        // Each return with its lines, its journal row and the sale's mark.
        QCOMPARE(count("sales_return r WHERE (SELECT COUNT(*) FROM sales_return_details d WHERE d.InvoiceID = r.SNO) != 2"), 0);
        QCOMPARE(count("sales WHERE isReturned = 1"), returns);
        QCOMPARE(count("transections"), returns);
        QCOMPARE(count("product_ledger WHERE sale_return > 0"), 2 * returns);
        // Stock and cash are the opening ones plus the committed movements.
        QCOMPARE(stock(Rice), 100.0 - sales + returns);
        QCOMPARE(stock(Sugar), 50.0 - 0.5 * (sales - returns));
        QCOMPARE(cash(), 1000.0 + kNet * (sales - returns));
        QCOMPARE(count("(SELECT SNO FROM sales GROUP BY SNO HAVING COUNT(*) > 1)"), 0);
    }

private slots:
    void killedWhileBooking()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        TestEnv::freshDatabase();
        fixtures::signIn();
        openShop();
        int totalSales = 0;
        for (int round = 0; round < 5; ++round) {
            QVERIFY(KilledChild::killAtMarker(QStringLiteral("childBooksForever"),
                                              QRandomGenerator::global()->bounded(20, 400)));
            checkWholeBookings();
            QVERIFY(count("sales") > totalSales);
            totalSales = count("sales");
        }
        QVERIFY(count("sales_return") > 0);
    }

    // Runs only in the child of killedWhileBooking: sells, and returns every
    // third sale, until it is killed.
    void childBooksForever()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        fixtures::signIn();
        for (int i = 0;; ++i) {
            const auto sold = SaleBooking::book(shopfx::cashSale({line(Rice, 1, 100), line(Sugar, 0.5, 250)}, kNet, kNet));
            QVERIFY2(sold.ok(), qPrintable(sold.error()));
            if (i % 3 == 2) {
                auto* sales = Registry::find<SalesController>();
                const ReturnBooking r(*sales->getSaleById(sold->invoiceNo), sales->lines()->getDetailsForInvoice(sold->invoiceNo));
                const auto returned = r.book();
                QVERIFY2(returned.ok(), qPrintable(returned.error()));
            }
            if (i == 0)
                KilledChild::mark();
        }
    }
};

DIRU_TEST_MAIN(TestSaleCrash)
#include "tst_salecrash.moc"
