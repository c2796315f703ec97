/*
 * Checks what a user reads on the purchase lists, by storing rows straight into the purchases
 * table and reading them back through a list query. purchase() builds a record in memory, store()
 * inserts it, and purchasesList() opens the window whose numbers and sums are compared. The search
 * and statistics tests start from the four rows of storeFour() on a fresh database, so their data
 * rows do not affect one another. The status, money and quantity tests work on values alone and
 * store nothing.
 */
#include "TestEnv.h"

#include "core/ListWindow.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "core/Sql.h"
#include "core/SqlSums.h"
#include "i18n/I18n.h"
#include "products/InvoiceList.h"
#include "purchases/PurchaseStatus.h"
#include "settings/ShopDetailsController.h"

#include <QLocale>

namespace {

// Paid is derived so that the three amounts agree: a net of 25 with 10 left gives 15 paid, and
// 99.99 with a balance of -1 gives 100.99. A missing net counts as 0 here, while NetAmount itself
// stays null. An empty supplier leaves SName unset, which store() writes as NULL.
PurchaseModel purchase(qint64 sno, const QString& supplier, std::optional<double> net, double balance = 0)
{
    PurchaseModel p;
    p.SNO = sno;
    if (!supplier.isEmpty())
        p.SName = supplier;
    p.NetAmount = net;
    p.Balance = balance;
    p.Paid = net.value_or(0) - balance;
    return p;
}

// SNO, Paid and Balance are dereferenced unchecked, so they must be set, as purchase() does. The
// server id is built from the number (1201 becomes p-1201), so rows need different numbers to get
// different ids.
void store(const PurchaseModel& p)
{
    sql::exec("INSERT INTO purchases (server_id, branchId, SNO, SName, NetAmount, Paid, Balance) VALUES (?, 7, ?, ?, ?, ?, ?)",
              {QStringLiteral("p-%1").arg(*p.SNO), *p.SNO, p.SName ? QVariant(*p.SName) : QVariant(),
               p.NetAmount ? QVariant(*p.NetAmount) : QVariant(), *p.Paid, *p.Balance});
}

// The purchases list page's rows: the table through its list query.
ListWindow purchasesList()
{
    return ListWindow(InvoiceList::query(QStringLiteral("purchases"), QStringLiteral("SName")));
}

QList<qint64> numbers(ListWindow& list)
{
    QList<qint64> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.row(i).value(QStringLiteral("SNO")).toLongLong();
    return out;
}

// The page's three statistics over the rows its search lets through: the
// count, the net amounts and what the purchases left unpaid.
InvoiceList::Figures statistics(ListWindow& list)
{
    return InvoiceList::figuresOf(list.countWith(InvoiceList::figures(sql::unpaid())));
}

} // namespace

// What the purchase lists show: the search, the statistics of what is shown,
// each purchase's status, and the money texts of each screen.
class TestPurchaseLists : public QObject {
    Q_OBJECT

    static void storeFour()
    {
        TestEnv::freshDatabase();
        // The rows cover a balance owed, a single cent owed, an overpayment without a supplier,
        // and a purchase without a net amount. The lists are expected to show them in this order
        // of storing, not by number.
        for (const PurchaseModel& p : {purchase(1201, "Karim Traders", 25, 10), purchase(77, "ALI & Sons", 1500.5, 0.01),
                                       purchase(250, "", 99.99, -1), purchase(9, "Noor", std::nullopt)})
            store(p);
    }

private slots:
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("empty: every purchase") << "" << QList<qint64>{1201, 77, 250, 9};
        QTest::newRow("invoice digits") << "120" << QList<qint64>{1201};
        QTest::newRow("supplier, lower case") << "ali" << QList<qint64>{77};
        QTest::newRow("supplier, upper case") << "KARIM" << QList<qint64>{1201};
        QTest::newRow("a whole amount's text") << "25.0" << QList<qint64>{1201};
        // 25 is found in the amount of 1201 and in the number 250, whereas 25.0 above finds only
        // the amount, since the number 250 has no decimal point.
        QTest::newRow("digits of number and amount") << "25" << QList<qint64>{1201, 250};
        QTest::newRow("cents") << "99.99" << QList<qint64>{250};
        QTest::newRow("the table's prefix") << "PUR-" << QList<qint64>{};
        QTest::newRow("the card's prefix") << "purchase #" << QList<qint64>{};
        QTest::newRow("not trimmed") << " noor" << QList<qint64>{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, shown);
        storeFour();
        ListWindow list = purchasesList();
        list.setSearch(query);
        QCOMPARE(numbers(list), shown);
        QCOMPARE(statistics(list).count, int(shown.size()));
    }

    // The statistics cover only what the search shows.
    void statisticsFollowTheSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("outstanding");
        // The net sum is 25 + 1500.5 + 99.99 = 1625.49; the missing net adds nothing. Only
        // balances above zero are outstanding: 10 + 0.01 = 10.01, where taking in the -1 would
        // give 9.01.
        QTest::newRow("everything") << "" << 1625.49 << 10.01;
        QTest::newRow("one") << "ali" << 1500.5 << 0.01;
        QTest::newRow("nothing") << "zzz" << 0.0 << 0.0;
    }
    void statisticsFollowTheSearch()
    {
        QFETCH(QString, query);
        QFETCH(double, total);
        QFETCH(double, outstanding);
        storeFour();
        ListWindow list = purchasesList();
        list.setSearch(query);
        QCOMPARE(statistics(list).amount.toDouble(), total);
        QCOMPARE(statistics(list).second.toDouble(), outstanding);
    }

    // With a search, a purchase stored meanwhile shows once the list reads
    // again (as the write tells it to).
    void searchFollowsAWrite()
    {
        storeFour();
        ListWindow list = purchasesList();
        list.setSearch("noor");
        QCOMPARE(numbers(list), QList<qint64>{9});
        store(purchase(10, "Noor Mills", 5));
        list.invalidate();
        QCOMPARE(numbers(list), (QList<qint64>{9, 10}));
        list.setSearch({});
        QCOMPARE(list.count(), 5);
    }

    // A balance of zero or below is Paid, one cent above it is already Pending, and the returned
    // mark wins over a balance still left.
    void status_data()
    {
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("returned");
        QTest::addColumn<int>("status");
        QTest::newRow("-1") << -1.0 << false << int(PurchaseStatus::Paid);
        QTest::newRow("0") << 0.0 << false << int(PurchaseStatus::Paid);
        QTest::newRow("0.01") << 0.01 << false << int(PurchaseStatus::Pending);
        QTest::newRow("returned, balance left") << 50.0 << true << int(PurchaseStatus::Returned);
    }
    void status()
    {
        QFETCH(double, balance);
        QFETCH(bool, returned);
        QFETCH(int, status);
        PurchaseModel p = purchase(1, "A", 100, balance);
        p.isReturned = returned;
        QCOMPARE(int(purchaseStatus(p)), status);
    }

    // The forms differ in digit grouping, in the space after the currency and in the place of the
    // minus: -12 is PKR -12.00 in the list but -PKR12.00 in the dialog. Two decimals are kept, so
    // 1234567.891 ends in .89.
    void moneyTexts_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("list") << "list" << 1234.5 << "PKR 1234.50";
        QTest::newRow("list, negative") << "list" << -12.0 << "PKR -12.00";
        QTest::newRow("details") << "details" << 1234.5 << "PKR 1,234.50";
        QTest::newRow("details, negative") << "details" << -1234.5 << "-PKR 1,234.50";
        QTest::newRow("dialog") << "dialog" << 1234.5 << "PKR1,234.50";
        QTest::newRow("dialog, negative") << "dialog" << -12.0 << "-PKR12.00";
        QTest::newRow("dialog, millions") << "dialog" << 1234567.891 << "PKR1,234,567.89";
        QTest::newRow("return details") << "returnDetails" << 1234.5 << "PKR 1,234.50";
        QTest::newRow("return details, negative") << "returnDetails" << -0.5 << "-PKR 0.50";
    }
    void moneyTexts()
    {
        QFETCH(QString, form);
        QFETCH(double, amount);
        QFETCH(QString, text);
        const QString c = QStringLiteral("PKR");
        const Money m = Money::fromDouble(amount);
        // A form name other than the first three falls to the last branch, so a misspelt one in
        // the table would be tested as returnDetails.
        const QString made = form == "list" ? m.withCurrency(c)
            : form == "details"             ? m.signedWithCurrency(c, QLocale(I18n::currentLanguage()))
            : form == "dialog"              ? m.signedWithCurrencyTight(c)
                                            : m.signedWithCurrency(c);
        QCOMPARE(made, text);
    }

    // At most three decimals stay, and trailing zeros go together with their point: 3.0 reads 3,
    // and 0.3335 rounds to 0.334.
    void quantities_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("weighed") << 2.5 << "2.5";
        QTest::newRow("three decimals") << 0.3335 << "0.334";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void quantities()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Quantity::fromDouble(value)->trimmed(), text);
    }

    void currencyFromTheBusinessSettings()
    {
        TestEnv::freshDatabase();
        QCOMPARE(shopCurrency(), QStringLiteral("PKR"));
        sql::exec("INSERT INTO shop_details (id, branchId, shop_name, shop_currency) VALUES (1, 7, 'Shop', 'AED')");
        // The row is written behind the controller's back, so it is told to load before the
        // currency is asked for again.
        Registry::find<ShopDetailsController>()->loadShopDetails();
        QCOMPARE(shopCurrency(), QStringLiteral("AED"));
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output has to be included below it for
// the program to link.
DIRU_TEST_MAIN(TestPurchaseLists)
#include "tst_purchaselists.moc"
