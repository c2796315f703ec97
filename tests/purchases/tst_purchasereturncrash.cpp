/*
 * Checks that a purchase return is stored whole or not at all when its process is killed. The
 * parent test prepares one database, lets a child process store and return purchases in an endless
 * loop, kills it, and compares the number of returns with the marks, ledgers, stock and supplier
 * balance. The database is kept between rounds, so the totals grow and the next child starts on a
 * file left by a kill.
 */
#include "KilledChild.h"
#include "ReturnFixtures.h"

#include "core/Booking.h"

#include <QRandomGenerator>

using namespace returnfx;
using salesfx::count;
using salesfx::value;

// A process returning purchases in a loop, killed at random moments: after
// each kill the file holds whole returns only.
class TestPurchaseReturnCrash : public QObject {
    Q_OBJECT

    // Each return sends back Rice 1 x 80 and Sugar 0.5 kg x 200: net 180.
    static void checkWholeReturns()
    {
        QCOMPARE(value("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
        const int returns = count("purchase_return");
        QCOMPARE(count("purchase_return r WHERE (SELECT COUNT(*) FROM purchase_return_details d "
                       "WHERE d.InvoiceID = r.SNO) != 2"),
                 0);
        // A purchase stored but not yet returned at the kill is unmarked, so it does not disturb
        // this count.
        QCOMPARE(count("purchases WHERE isReturned = 1"), returns);
        QCOMPARE(count("purchase_return r WHERE NOT EXISTS (SELECT 1 FROM purchases p WHERE p.SNO = -r.SNO "
                       "AND p.isReturned = 1)"),
                 0);
        QCOMPARE(count("supplier_ledger"), returns);
        QCOMPARE(count("transections"), returns);
        QCOMPARE(count("product_ledger WHERE purchase_return > 0"), 2 * returns);
        // Three returns, for example, leave Rice at 97, Sugar at 48.5 and the supplier's balance
        // 540 lower.
        QCOMPARE(shopfx::stock(shopfx::Rice), 100.0 - returns);
        QCOMPARE(shopfx::stock(shopfx::Sugar), 50.0 - 0.5 * returns);
        QCOMPARE(supplierBalance(), kSupplierBalance - 180.0 * returns);
    }

private slots:
    void killedWhileReturning()
    {
        if (KilledChild::isChild())
            QSKIP("the parent's test");
        TestEnv::freshDatabase();
        fixtures::signIn();
        shopfx::openShop();
        addSupplier();
        int returns = 0;
        for (int round = 0; round < 5; ++round) {
            QVERIFY(KilledChild::killAtMarker(QStringLiteral("childReturnsForever"),
                                              QRandomGenerator::global()->bounded(20, 400)));
            checkWholeReturns();
            // The child sets its mark after its first booked return, so a round killed after that
            // mark has added at least one.
            QVERIFY(count("purchase_return") > returns);
            returns = count("purchase_return");
        }
    }

    // Runs only in the child of killedWhileReturning: stores a purchase and
    // returns it, until it is killed.
    void childReturnsForever()
    {
        if (!KilledChild::isChild())
            QSKIP("runs in the child process only");
        KilledChild::open();
        fixtures::signIn();
        bool marked = false;
        // Numbers run from 1000 without gaps, so the count gives the next free one: after 1000 to
        // 1006 are stored, 7 purchases lead to 1007.
        for (qint64 invoice = 1000 + count("purchases");; ++invoice) {
            QVERIFY(Booking::run([&]() -> Outcome {
                addPurchase(invoice, {{shopfx::Rice, "Rice", 3, 80}, {shopfx::Sugar, "Sugar", 2, 200}});
                return {};
            }));
            PurchaseReturnBooking r = returnOf(invoice);
            QVERIFY(r.setReturnQuantity(0, 1).isEmpty());
            QVERIFY(r.setReturnQuantity(1, 0.5).isEmpty());
            const auto booked = r.book();
            QVERIFY2(booked.ok(), qPrintable(booked.error()));
            // exchange() hands back the old value, so the mark is set once, after the first
            // return.
            if (!std::exchange(marked, true))
                KilledChild::mark();
        }
    }
};

DIRU_TEST_MAIN(TestPurchaseReturnCrash)
#include "tst_purchasereturncrash.moc"
