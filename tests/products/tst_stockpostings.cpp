/*
 * Posts stock movements and product saves through StockPostings, then reads the product rows and
 * the ledger back by SQL. Each test starts from an empty shop with a signed-in user and adds its
 * own products with known stock, so the expected figures can be worked out by hand. Refusals are
 * checked as closely as successes: stock, ledger and sync state must be as they were. The later
 * tests cover postings nested in a booking, and product saves that explain their stock change in
 * the ledger.
 */
#include "ProductsFixtures.h"

#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductLedgerController.h"
#include "products/ProductsController.h"
#include "products/StockPostings.h"

#include <QApplication>

#include <cmath>
#include <limits>

using namespace fixtures;
using SP = StockPostings::Movement;

// What a stock change books: stock as a delta on the stored row and one ledger
// row per line, all in the caller's booking.
class TestStockPostings : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Inserts the row directly, so no posting or ledger row comes with it. It is marked synced so
    // that a later change to pending stands out. Names follow the id: id 1 gives "Item 1" and
    // "sid-1".
    static void addProduct(qint64 id, qint64 code, double qty)
    {
        sql::exec("INSERT INTO products (id, item_code, item_name, brand, margin, quantity, branchId, server_id, "
                  "sync_status) VALUES (?, ?, ?, 'Acme', 2.5, ?, 7, ?, 'synced')",
                  {id, code, QString(QStringLiteral("Item ") + QString::number(id)), qty, QString(QStringLiteral("sid-") + QString::number(id))});
        // The insert went past the controller, whose lists must be read again before findById can
        // return the product.
        QVERIFY(Registry::find<ProductsController>()->reloadLists());
    }
    // Reads the stored row, not the controller's copy, so the tests see what was really written.
    static double stock(qint64 id) { return sql::scalar("SELECT quantity FROM products WHERE id = ?", {id}).toDouble(); }
    static QList<sql::Row> ledger(qint64 code)
    {
        // Ordered by rowid, which is the order of insertion here, so last() is the newest entry.
        return sql::query("SELECT * FROM product_ledger WHERE item_code = ? ORDER BY rowid", {code});
    }

    // One line of invoice 55 on product 1 (code 101), which holds 10.
    static Outcome postOnStockOf10(SP movement, double quantity)
    {
        addProduct(1, 101, 10);
        StockPostings::Line line;
        line.productId = 1;
        line.movement = movement;
        line.quantity = Quantity::fromDouble(quantity);
        line.invoiceNo = 55;
        return StockPostings::post({line});
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    // The tests reuse ids and codes such as 1 and 101 and count ledger rows exactly, so nothing
    // may be left from the test before.
    void init()
    {
        freshStart(server);
        signIn();
    }

    void linesMoveStockAndExplainIt_data()
    {
        QTest::addColumn<int>("movement");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("column"); // the ledger column holding the quantity
        // From a stock of 10, a sale of 3 leaves 7 and a purchase return of 4 leaves 6, while a
        // sale return and a purchase add. A count replaces the stock instead: 12 counted gives 12,
        // not 22, and no quantity column is named for it.
        QTest::newRow("sale") << int(SP::Sale) << 3.0 << 7.0 << "sale_quantity";
        QTest::newRow("sale return") << int(SP::SaleReturn) << 1.5 << 11.5 << "sale_return";
        QTest::newRow("purchase") << int(SP::Purchase) << 0.333 << 10.333 << "purchase_quantity";
        QTest::newRow("purchase return") << int(SP::PurchaseReturn) << 4.0 << 6.0 << "purchase_return";
        QTest::newRow("count") << int(SP::Count) << 12.0 << 12.0 << "";
    }
    void linesMoveStockAndExplainIt()
    {
        QFETCH(int, movement);
        QFETCH(double, quantity);
        QFETCH(double, after);
        QFETCH(QString, column);
        const Outcome posted = postOnStockOf10(SP(movement), quantity);
        QVERIFY2(posted, qPrintable(posted.error()));
        // QCOMPARE compares doubles with a small tolerance, so 10 + 0.333 matches 10.333 despite
        // binary rounding.
        QCOMPARE(stock(1), after);
        const QList<sql::Row> rows = ledger(101);
        QCOMPARE(rows.size(), 1);
        const sql::Row r = rows.first();
        QCOMPARE(r.value("available_quantity").toDouble(), after); // both columns: the stock after it
        QCOMPARE(r.value("remaining_quantity").toDouble(), after);
        QCOMPARE(r.value("invoice_no").toLongLong(), 55LL);
        QCOMPARE(r.value("sync_status").toString(), QStringLiteral("pending"));
        // The column name comes from the data row. A count has none, so only its resulting stock
        // is checked.
        if (!column.isEmpty())
            QCOMPARE(r.value(column).toDouble(), quantity);
    }

    // A line's quantity is a number above 0 (a count's: not below 0); any
    // other is refused and nothing is written, shown or sent.
    void linesOfNoPositiveQuantityAreRefused_data()
    {
        QTest::addColumn<int>("movement");
        QTest::addColumn<double>("quantity");
        const double inf = std::numeric_limits<double>::infinity();
        // NaN needs its own rows because every ordered comparison with it is false: a check
        // written as "refuse if quantity <= 0" would let it through.
        QTest::newRow("sale, NaN") << int(SP::Sale) << std::nan("");
        QTest::newRow("purchase, +inf") << int(SP::Purchase) << inf;
        QTest::newRow("sale return, -inf") << int(SP::SaleReturn) << -inf;
        QTest::newRow("purchase return, 0") << int(SP::PurchaseReturn) << 0.0;
        QTest::newRow("sale, negative") << int(SP::Sale) << -2.0;
        QTest::newRow("count, NaN") << int(SP::Count) << std::nan("");
        QTest::newRow("count, +inf") << int(SP::Count) << inf;
        QTest::newRow("count, negative") << int(SP::Count) << -1.0;
    }
    void linesOfNoPositiveQuantityAreRefused()
    {
        QFETCH(int, movement);
        QFETCH(double, quantity);
        const Outcome posted = postOnStockOf10(SP(movement), quantity);
        QVERIFY(!posted);
        QVERIFY2(posted.error().contains("Item 1"), qPrintable(posted.error())); // names the product
        QCOMPARE(stock(1), 10.0);
        QCOMPARE(sql::scalar("SELECT sync_status FROM products WHERE id = 1").toString(), QStringLiteral("synced"));
        QVERIFY(ledger(101).isEmpty());
        // Nothing waits for an upload.
        QCOMPARE(sql::scalar("SELECT (SELECT COUNT(*) FROM products WHERE sync_status = 'pending') "
                             "+ (SELECT COUNT(*) FROM product_ledger)").toInt(), 0);
    }

    // Two rows under one id (as a server's row that took a local id once made):
    // a posting by that id moves neither.
    void aPostingReachingTwoRowsIsRefused()
    {
        addProduct(1, 101, 10);
        // This second row is inserted by SQL with no reload after it, so it exists in the database
        // before the controller's lists are asked to know of it.
        sql::exec("INSERT INTO products (id, item_code, item_name, quantity, branchId, server_id, sync_status) "
                  "VALUES (1, 202, 'Other', 4, 7, 'sid-other', 'synced')");
        StockPostings::Line line;
        line.productId = 1;
        line.movement = SP::Sale;
        line.quantity = Quantity::fromDouble(3);
        const Outcome posted = StockPostings::post({line});
        QVERIFY(!posted);
        // Both quantities are read in one go. An update by id alone would have taken 3 from each
        // row and given 7.0 and 1.0.
        QCOMPARE(sql::scalar("SELECT group_concat(quantity) FROM products").toString(), QStringLiteral("10.0,4.0"));
        QVERIFY(ledger(101).isEmpty());
    }

    void manyLinesPostInOneBookingOrNotAtAll()
    {
        addProduct(1, 101, 10);
        addProduct(2, 102, 5);
        const auto one = Quantity::fromDouble(1);
        // The fields are product, movement, quantity and invoice number; the last two are left at
        // their defaults. 10 - 2 leaves 8 and 5 - 1 leaves 4.
        const QList<StockPostings::Line> sale{{1, SP::Sale, Quantity::fromDouble(2), 9, {}, {}}, {2, SP::Sale, one, 9, {}, {}}};
        QVERIFY(StockPostings::post(sale));
        QCOMPARE(stock(1), 8.0);
        QCOMPARE(stock(2), 4.0);

        // An unknown product in the third line undoes the first two.
        const QList<StockPostings::Line> bad{{1, SP::Sale, one, 10, {}, {}}, {2, SP::Sale, one, 10, {}, {}},
                                             {99, SP::Sale, one, 10, {}, {}}};
        const Outcome refused = StockPostings::post(bad);
        QVERIFY(!refused);
        QVERIFY2(refused.error().contains("99"), qPrintable(refused.error()));
        // The first two lines were valid and would have led to 7 and 3. Code 101 also keeps just
        // the one ledger row from the earlier sale.
        QCOMPARE(stock(1), 8.0);
        QCOMPARE(stock(2), 4.0);
        QCOMPARE(ledger(101).size(), 1);

        // Inside the caller's booking, its rollback undoes the postings too.
        {
            // The inner posting succeeds, yet it joins the booking opened here, so its success is
            // not final until the outer one is kept. The block ends the booking before the stock
            // is read again.
            Booking outer;
            QVERIFY(StockPostings::post({{1, SP::Sale, one, 11, {}, {}}}));
            outer.rollback();
        }
        QCOMPARE(stock(1), 8.0);
        QCOMPARE(ledger(101).size(), 1);
    }

    void aPurchaseMayReprice()
    {
        addProduct(1, 101, 10);
        StockPostings::Line line{1, SP::Purchase, Quantity::fromDouble(2), 3, {}, {}};
        // As a double, 2.675 lies slightly below its decimal value, so plain binary rounding to
        // two places would give 2.67. The stored price must be 2.68, rounded as the typed decimal.
        line.prices.purchasePrice = 2.675;
        QVERIFY(StockPostings::post({line}));
        QCOMPARE(sql::scalar("SELECT p_price FROM products WHERE id = 1").toDouble(), 2.68);
    }

    void newProductExplainsItsOpeningStock()
    {
        ProductsModel p;
        p.id = 5;
        p.item_code = 505;
        p.item_name = QStringLiteral("Tea");
        p.brand = QStringLiteral("Leaf");
        p.margin = 1.25;
        p.quantity = 4;
        p.branchId = 7;
        p.server_id = QStringLiteral("sid-5");
        // No earlier state is passed, so the product is saved as new and its whole quantity of 4
        // is the change to explain. The ledger row takes its description from name and brand and
        // copies the margin.
        QVERIFY(StockPostings::saveProduct(p));
        QCOMPARE(stock(5), 4.0);
        const QList<sql::Row> rows = ledger(505);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("description").toString(), QStringLiteral("Tea (Leaf)"));
        QCOMPARE(rows.first().value("available_quantity").toDouble(), 4.0);
        QCOMPARE(rows.first().value("margin").toDouble(), 1.25);
    }

    void anEditMovesTheStoredStockByWhatWasTyped()
    {
        addProduct(1, 101, 10);
        // A copy, taken before the sale, that keeps the 10 the form showed even when the stored
        // stock moves on.
        ProductsModel shown = *Registry::find<ProductsController>()->findById(1);
        QVERIFY(StockPostings::post({{1, SP::Sale, Quantity::fromDouble(1), 1, {}, {}}})); // a sale while the form is open
        ProductsModel typed = shown;
        // Typing 12 over a shown 10 means +2. The sale has meanwhile left 9 in the row, so the
        // save must give 11; storing 12 would lose the sale.
        typed.quantity = 12; // the form showed 10
        QVERIFY(StockPostings::saveProduct(typed, shown));
        QCOMPARE(stock(1), 11.0);
        const QList<sql::Row> rows = ledger(101);
        // One row for the sale and one for the edit, the latter marked as an update and carrying
        // the stock after it.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.last().value("description").toString(), QStringLiteral("Item 1 (Acme) - Updated"));
        QCOMPARE(rows.last().value("remaining_quantity").toDouble(), 11.0);

        // Same stock, and the code has ledger rows: nothing more to explain.
        ProductsModel renamed = *Registry::find<ProductsController>()->findById(1);
        renamed.item_name = QStringLiteral("Renamed");
        // The same object serves as typed and shown state, so the stock difference is 0 whatever
        // quantity it carries, and only the name is saved.
        QVERIFY(StockPostings::saveProduct(renamed, renamed));
        QCOMPARE(ledger(101).size(), 2);
        QCOMPARE(stock(1), 11.0);
    }
};

DIRU_TEST_MAIN(TestStockPostings)
#include "tst_stockpostings.moc"
