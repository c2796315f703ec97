#include "PurchaseFixtures.h"

#include "core/Registry.h"
#include "i18n/I18n.h"
#include "purchases/PurchaseController.h"
#include "purchases/ui/PurchaseWidget.h"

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
        // A returned purchase counts; a missing amount is 0; a negative
        // balance lowers the outstanding sum; cents add exactly.
        QTest::newRow("three") << 3 << QStringList{"1500.30", "900.20", "449.90"} << "3 transactions";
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
        auto* purchases = Registry::put(new PurchaseController());
        QVERIFY(purchases->fetchPurchases().ok());
        PurchaseWidget card;
        QCOMPARE(values(card), expected);
        QCOMPARE(footer(card), count);
    }

    // The card follows the list.
    void redrawsWhenTheListChanges()
    {
        auto* purchases = Registry::put(new PurchaseController());
        PurchaseWidget card;
        QCOMPARE(values(card).first(), QStringLiteral("0.00"));
        PurchaseModel p;
        p.NetAmount = 250.5;
        QVERIFY(purchases->addPurchase(p).ok());
        QCOMPARE(values(card).first(), QStringLiteral("250.50"));
        QCOMPARE(footer(card), QStringLiteral("1 transactions"));
    }

    // In Arabic the title and labels change; the footer word and the amounts' form don't.
    void arabic()
    {
        addPurchase(1, 1234.5, 0, 0);
        auto* purchases = Registry::put(new PurchaseController());
        QVERIFY(purchases->fetchPurchases().ok());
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
        QCOMPARE(values(card).first(), QStringLiteral("1234.50"));
        QCOMPARE(footer(card), QStringLiteral("1 transactions"));
    }
};

DIRU_TEST_MAIN(TestPurchaseWidget)
#include "tst_purchasewidget.moc"
