#include "CountedRows.h"
#include "PurchaseBookingFixtures.h"
#include "PurchaseFixtures.h"

#include "core/Registry.h"
#include "i18n/I18n.h"
#include "purchases/PurchaseController.h"
#include "purchases/ui/PurchaseWidget.h"
#include "settings/DatabaseFiles.h"

#include <QLabel>

using namespace purchasefx;

// The purchases card of the home page: its sums over the loaded list.
class TestPurchaseWidget : public QObject {
    Q_OBJECT

    static QStringList values(const PurchaseWidget& card)
    {
        QStringList out;
        for (const QLabel* l : card.findChildren<QLabel*>(QStringLiteral("metricValue")))
            out << l->text();
        return out;
    }
    static QString footer(const PurchaseWidget& card)
    {
        return card.findChild<QLabel*>(QStringLiteral("footerText"))->text();
    }
    static void addPurchase(qint64 id, const QVariant& net, const QVariant& paid, const QVariant& balance, int returned = 0)
    {
        sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, NetAmount, Paid, Balance, isReturned) "
                  "VALUES (?, ?, 7, ?, ?, ?, ?, ?)",
                  {id, QStringLiteral("h-%1").arg(id), id, net, paid, balance, returned});
    }

private slots:
    void init()
    {
        TestEnv::freshDatabase();
        I18n::setCurrentLanguage("en");
    }
    void cleanup() { I18n::setCurrentLanguage("en"); }

    void sums_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << 0 << QStringList{"0.00", "0.00", "0.00"} << "0 transactions";
        // A returned purchase counts; a missing amount is 0; cents add
        // exactly; without suppliers nothing is owed.
        QTest::newRow("three") << 3 << QStringList{"1500.30", "900.20", "0.00"} << "3 transactions";
    }
    void sums()
    {
        QFETCH(int, rows);
        QFETCH(QStringList, expected);
        QFETCH(QString, count);
        if (rows) {
            addPurchase(1, 1000.10, 500.10, 500.0, 1);
            addPurchase(2, 500.10, 400.10, QVariant());
            addPurchase(3, 0.10, QVariant(), -50.10);
        }
        Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(values(card), expected);
        QTRY_COMPARE(footer(card), count);
    }

    // A day of purchases booked as the till books them: the card shows what
    // the shop owes its supplier and what it paid out.
    void shopDayAddsUp()
    {
        fixtures::signIn();
        bookfx::openShop(); // the shop owes Hamid 100
        Registry::put(new PurchaseController());
        const double cashBefore = shopfx::cash();
        using bookfx::bought;
        QVERIFY(PurchaseBooking::book(bookfx::creditPurchase(bookfx::twoLines(), 200)));
        PurchaseSnapshot wallet = bookfx::creditPurchase({bought(bookfx::Rice, 1, 80, 100)}, 200);
        wallet.changeToWallet = true;
        QVERIFY(PurchaseBooking::book(wallet));
        QVERIFY(PurchaseBooking::book(bookfx::creditPurchase({bought(bookfx::Rice, 1, 80, 100)}, 100))); // 20 back in cash
        QVERIFY(PurchaseBooking::book(bookfx::cashPurchase({bought(bookfx::Sugar, 1, 200, 250)}, 200)));
        PurchaseWidget card;
        QCOMPARE(cashBefore - shopfx::cash(), 680.0);
        QCOMPARE(bookfx::supplierBalance(), 280.0);
        QTRY_COMPARE(values(card), (QStringList{"860.00", "680.00", "280.00"}));
    }

    // Once summed, the figures move by each booked purchase's own amounts
    // (what was paid, what stays owed) and are not summed again: a row
    // written behind the controller's back shows only after a reload.
    void bookingMovesTheFigures()
    {
        fixtures::signIn();
        bookfx::openShop(); // the shop owes Hamid 100
        auto* purchases = Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(values(card), (QStringList{"0.00", "0.00", "100.00"}));
        addPurchase(90, 1000, 1000, 0);
        QVERIFY(PurchaseBooking::book(bookfx::creditPurchase({bookfx::bought(bookfx::Rice, 1, 80, 100)}, 50)));
        QVERIFY(PurchaseBooking::book(bookfx::cashPurchase({bookfx::bought(bookfx::Sugar, 1, 200, 250)}, 250)));
        QTRY_COMPARE(values(card), (QStringList{"280.00", "250.00", "130.00"}));
        QTRY_COMPARE(footer(card), QStringLiteral("2 transactions"));
        purchases->reloadFromDatabase();
        QTRY_COMPARE(values(card), (QStringList{"1280.00", "1250.00", "130.00"}));
        QTRY_COMPARE(footer(card), QStringLiteral("3 transactions"));
    }

    // Nothing makes an invoice number unique: two purchases of one supplier
    // under one number, each with its ledger row, count once each.
    void aSharedInvoiceNumberCountsOnce()
    {
        sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SOldBalance, NetAmount, Paid, Balance, Date) "
                  "VALUES (1, 'h-1', 7, 5, 3, 0, 100, 100, 0, '01-02-2026'), (2, 'h-2', 7, 5, 3, 0, 50, 0, 50, '01-03-2026')");
        sql::exec("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, balance, "
                  "payment_type, date) VALUES (11, 'l-11', 7, 5, 3, 100, 100, 0, 'Purchase', '01-02-2026'), "
                  "(12, 'l-12', 7, 5, 3, 50, 0, 50, 'Purchase', '01-03-2026')");
        Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(values(card).mid(0, 2), (QStringList{"150.00", "100.00"}));
        QTRY_COMPARE(footer(card), QStringLiteral("2 transactions"));
    }

    // Each purchase counts what was paid on it, found through its own ledger
    // row (numbered with its id), never through an invoice number that another
    // purchase of the supplier shares; a purchase whose row is not here (one
    // downloaded) counts its stored Paid.
    void eachPurchaseCountsWhatWasPaidOnIt_data()
    {
        QTest::addColumn<QList<QList<double>>>("purchases"); // net, paid, with its ledger row
        QTest::addColumn<QString>("paid");
        QTest::newRow("one number, one amount, two payments")
            << QList<QList<double>>{{100, 100, 1}, {100, 40, 1}} << "140.00";
        QTest::newRow("its row not here") << QList<QList<double>>{{100, 100, 1}, {70, 30, 0}} << "130.00";
    }
    void eachPurchaseCountsWhatWasPaidOnIt()
    {
        QFETCH(QList<QList<double>>, purchases);
        QFETCH(QString, paid);
        double balance = 0; // what the shop owes supplier 3
        for (int i = 0; i < purchases.size(); ++i) {
            const double net = purchases[i][0], pays = purchases[i][1];
            const qint64 id = 1770000000000001 + i;
            sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SOldBalance, NetAmount, Paid, Balance, Date) "
                      "VALUES (?, ?, 7, 5, 3, ?, ?, ?, ?, '01-02-2026')",
                      {id, QStringLiteral("h-%1").arg(i), balance, net, pays, balance + net - pays});
            balance += net - pays;
            if (purchases[i][2] != 0)
                sql::exec("INSERT INTO supplier_ledger (sno, server_id, branchId, ino, supplier_id, purchase, payment, "
                          "balance, payment_type, date) VALUES (?, ?, 7, 5, 3, ?, ?, ?, 'Purchase', '01-02-2026')",
                          {id, QStringLiteral("l-%1").arg(i), net, pays, balance});
        }
        Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(footer(card), QString::number(purchases.size()) + " transactions");
        QCOMPARE(values(card).at(1), paid);
    }

    // The card is summed aside; a read under way when the file is emptied or
    // replaced still ends, and the card shows the file now in use.
    void cardAnswersWhenTheFileChangesMidRead_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("emptied") << false;
        QTest::newRow("imported") << true;
    }
    void cardAnswersWhenTheFileChangesMidRead()
    {
        QFETCH(bool, imported);
        const QString empty = TestEnv::dir() + "/empty.db";
        QVERIFY(DatabaseFiles::exportTo(empty).ok());
        CountedRows::insert("INSERT INTO purchases (id, server_id, branchId, SNO, NetAmount, Paid, Balance, isReturned) "
                            "SELECT i, 'h-' || i, 7, i, 10, 10, 0, 0 FROM n",
                            1, 20000); // a read that takes a while
        Registry::put(new PurchaseController());
        PurchaseWidget card;
        QVERIFY(imported ? DatabaseFiles::importFrom(empty).ok() : DatabaseFiles::flush().ok());
        QTRY_COMPARE(footer(card), QStringLiteral("0 transactions"));
        QCOMPARE(values(card), (QStringList{"0.00", "0.00", "0.00"}));
    }

    // The card follows the list.
    void redrawsWhenTheListChanges()
    {
        auto* purchases = Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(values(card).first(), QStringLiteral("0.00"));
        PurchaseModel p;
        p.NetAmount = 250.5;
        QVERIFY(purchases->addPurchase(p).ok());
        QTRY_COMPARE(values(card).first(), QStringLiteral("250.50"));
        QTRY_COMPARE(footer(card), QStringLiteral("1 transactions"));
    }

    // The file emptied or replaced under the card: it shows the figures of
    // the file now in use, not those summed before.
    void cardFollowsTheFileEmptiedOrImported_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::newRow("emptied") << false;
        QTest::newRow("imported") << true;
    }
    void cardFollowsTheFileEmptiedOrImported()
    {
        QFETCH(bool, imported);
        const QString empty = TestEnv::dir() + "/empty.db";
        QVERIFY(DatabaseFiles::exportTo(empty).ok());
        addPurchase(1, 400, 400, 0);
        Registry::put(new PurchaseController());
        PurchaseWidget card;
        QTRY_COMPARE(values(card).first(), QStringLiteral("400.00")); // summed aside
        QVERIFY(imported ? DatabaseFiles::importFrom(empty).ok() : DatabaseFiles::flush().ok());
        QTRY_COMPARE(footer(card), QStringLiteral("0 transactions"));
        QCOMPARE(values(card), (QStringList{"0.00", "0.00", "0.00"}));
    }

    // In Arabic the title and labels change; the footer word and the amounts' form don't.
    void arabic()
    {
        addPurchase(1, 1234.5, 0, 0);
        Registry::put(new PurchaseController());
        I18n::setCurrentLanguage("ar");
        PurchaseWidget card;
        const QStringList texts = [&] {
            QStringList out;
            for (const QLabel* l : card.findChildren<QLabel*>())
                out << l->text();
            return out;
        }();
        QVERIFY(texts.contains(I18n::text("ar", "purchases_summary")));
        QVERIFY(texts.contains(I18n::text("ar", "total_purchases")));
        QVERIFY(!texts.contains(QStringLiteral("Purchases Summary")));
        QTRY_COMPARE(values(card).first(), QStringLiteral("1234.50"));
        QTRY_COMPARE(footer(card), QStringLiteral("1 transactions"));
    }
};

DIRU_TEST_MAIN(TestPurchaseWidget)
#include "tst_purchasewidget.moc"
