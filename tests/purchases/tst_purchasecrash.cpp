#include "KilledChild.h"
#include "PurchaseBookingFixtures.h"

#include <QRandomGenerator>

using namespace bookfx;
using salesfx::count;
using salesfx::value;

// A process booking purchases in a loop, killed at random moments: after each
// kill the file holds whole purchases only.
class TestPurchaseCrash : public QObject {
    Q_OBJECT

    static void checkWholePurchases()
    {
        QCOMPARE(value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const int cashBuys = count("purchases WHERE SID = 0");
        const int creditBuys = count("purchases WHERE SID = 1");
        QCOMPARE(cashBuys + creditBuys, count("purchases"));
        // Each purchase has all its rows: two lines, two ledger rows, two journal rows.
        QCOMPARE(count("purchases p WHERE (SELECT COUNT(*) FROM purchase_details d WHERE d.InvoiceID = p.SNO) != 2"), 0);
        QCOMPARE(count("purchases p WHERE (SELECT COUNT(*) FROM product_ledger l WHERE l.invoice_no = p.SNO "
                       "AND l.purchase_quantity > 0) != 2"),
                 0);
        QCOMPARE(count("purchase_details WHERE InvoiceID NOT IN (SELECT SNO FROM purchases)"), 0);
        QCOMPARE(count("transections"), 2 * count("purchases"));
        QCOMPARE(count("supplier_ledger"), creditBuys);
        QCOMPARE(count("cash_flow"), 2 * cashBuys);
        // Stock, cash and the supplier are the opening ones plus the committed movements.
        const int all = cashBuys + creditBuys;
        QCOMPARE(shopfx::stock(Rice), 100.0 + 3 * all);
        QCOMPARE(shopfx::cash(), 1000.0 - 500 * cashBuys);
        QCOMPARE(supplierBalance(), 100.0 + 500 * creditBuys);
        QCOMPARE(count("(SELECT SNO FROM purchases GROUP BY SNO HAVING COUNT(*) > 1)"), 0);
    }

private slots:
    void killedWhileBooking()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        TestEnv::freshDatabase();
        fixtures::signIn();
        bookfx::openShop();
        int total = 0;
        for (int round = 0; round < 5; ++round) {
            QVERIFY(KilledChild::killAtMarker(QStringLiteral("childBooksForever"),
                                              QRandomGenerator::global()->bounded(20, 400)));
            checkWholePurchases();
            QVERIFY(count("purchases") > total);
            total = count("purchases");
        }
        QVERIFY(count("purchases WHERE SID = 1") > 0);
    }

    // Runs only in the child of killedWhileBooking: buys in cash, and every
    // second time on Hamid's account, until it is killed.
    void childBooksForever()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        fixtures::signIn();
        for (int i = 0;; ++i) {
            const PurchaseSnapshot s = i % 2 ? creditPurchase(twoLines(), 0) : cashPurchase(twoLines(), 500);
            const auto bought = PurchaseBooking::book(s);
            QVERIFY2(bought.ok(), qPrintable(bought.error()));
            if (i == 0)
                KilledChild::mark();
        }
    }
};

DIRU_TEST_MAIN(TestPurchaseCrash)
#include "tst_purchasecrash.moc"
