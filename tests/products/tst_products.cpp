/*
 * Runs ProductsController against a real table and a scripted server, from reading server maps
 * through writes, stock postings and look-ups to upload, pull and the sync cycle. A test that
 * needs a controller builds its own, acts through it, and then compares the raw table row with
 * what the controller gives back. seed() stores rows as synced, so a later pending status can be
 * credited to the write under test. Network tests script the server's replies before starting the
 * work and then wait for its end, because the answers arrive through the event loop.
 */
#include "ProductsFixtures.h"

#include "core/Booking.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/Fields.h"
#include "products/ProductCodeGenerator.h"
#include "products/ProductsController.h"
#include "sync/SyncUploader.h"

#include <QApplication>
#include <QDateTime>

using namespace fixtures;

// One server is shared by the whole class, so init() calls freshStart() on it before each test
// function and data row; the counts of requests and connections below rely on starting from zero.
class TestProducts : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Builds a complete record whose numbers the tests rely on: stock 10 unless given, branch 7,
    // and a margin of 12.5 - 10 = 2.5. The server_id follows from the id, so id 1 gives "sid-1";
    // it is unique in the table, so two products in one test need different ids.
    static ProductsModel product(qint64 id, qint64 code, const QString& name, std::optional<double> qty = 10.0,
                                 qint64 branch = 7)
    {
        ProductsModel p;
        p.id = id;
        p.item_code = code;
        p.item_name = name;
        p.p_price = 10;
        p.s_price = 12.5;
        p.margin = 2.5;
        p.quantity = qty;
        p.unit = QStringLiteral("pcs");
        p.date = QStringLiteral("03-07-2025");
        p.branchId = branch;
        p.server_id = QStringLiteral("sid-") + QString::number(id);
        return p;
    }
    // Reads the table past the controller, so soft-deleted products are found too. An id that is
    // not there gives an empty row.
    static sql::Row row(qint64 id)
    {
        return sql::queryOne("SELECT * FROM products WHERE id = ?", {id});
    }
    static QVariant stock(qint64 id) { return row(id).value("quantity"); }
    // Adds rows straight to the table, as "synced", and loads the controller.
    static void seed(ProductsController& pc, const QList<ProductsModel>& list)
    {
        using Fields::bind;
        // bind() turns an empty optional into an invalid QVariant, which is how a product without
        // a quantity gets seeded.
        for (const ProductsModel& p : list) {
            // The fourteen placeholders follow the column order, with the status written as a
            // literal in fifteenth place. A column added here needs its value at the same position
            // in the list below.
            sql::exec("INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, s_price, "
                      "margin, quantity, unit, date, branchId, server_id, sync_status) "
                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?, 'synced')",
                      {bind(p.id), bind(p.item_code), bind(p.item_name), bind(p.category), bind(p.manufacture),
                       bind(p.brand), bind(p.p_price), bind(p.s_price), bind(p.margin), bind(p.quantity),
                       bind(p.unit), bind(p.date), bind(p.branchId), bind(p.server_id)});
        }
        // The inserts went past the controller, so it has to read its lists again before a test
        // can use it.
        QVERIFY(pc.reloadLists());
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() { freshStart(server); }

    // ---- the record --------------------------------------------------------

    void readsServerMaps_data()
    {
        // In these rows an invalid QVariant means that the field ends up without a value, and 5.0
        // is the threshold a product gets when the map has none.
        QTest::addColumn<QString>("json");
        QTest::addColumn<QVariant>("itemCode");
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<double>("threshold");
        QTest::newRow("digits with zeros") << R"({"item_code":"00123","quantity":"3.5"})" << QVariant(123LL)
                                           << QVariant(3.5) << 5.0;
        // Text that is not a number leaves the field empty and does not fail the whole record.
        QTest::newRow("letters") << R"({"item_code":"A12","quantity":"lots"})" << QVariant() << QVariant() << 5.0;
        // 12.5 is dropped as a code, neither rounded nor cut to 12.
        QTest::newRow("a real that is not whole") << R"({"item_code":12.5,"low_quantity_threshold":2})"
                                                  << QVariant() << QVariant() << 2.0;
        // This number is far above 2^53, so a detour through a double would change its last
        // digits.
        QTest::newRow("19 digits exact") << R"({"item_code":1733011200123000001})"
                                         << QVariant(1733011200123000001LL) << QVariant() << 5.0;
        // "1,200" gives no quantity at all, rather than 1200 or 1.
        QTest::newRow("thousands separators are not stripped") << R"({"quantity":"1,200"})" << QVariant()
                                                               << QVariant() << 5.0;
    }
    void readsServerMaps()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, itemCode);
        QFETCH(QVariant, quantity);
        QFETCH(double, threshold);
        const ProductsModel p = ProductsModel::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(Fields::bind(p.item_code), itemCode);
        QCOMPARE(Fields::bind(p.quantity), quantity);
        QCOMPARE(p.low_quantity_threshold, threshold);
        // None of the maps carries these two fields, so the values checked are the record's
        // defaults.
        QCOMPARE(p.is_deleted, 0);
        QCOMPARE(p.sync_status, QStringLiteral("pending"));
    }

    void nonTextInATextFieldFails()
    {
        // Stricter than for numbers: an unreadable quantity is left empty, but a number in
        // category throws. The same value stops the pull in pullFailures.
        QVERIFY_THROWS_EXCEPTION(Fields::BadField, ProductsModel::fromJson({{"category", 5}}));
    }

    // ---- writes --------------------------------------------------------------

    void addUpdateDelete()
    {
        ProductsController pc;
        QSignalSpy changed(&pc, &ProductsController::productsChanged);
        QVERIFY(pc.addProduct(product(1, 1001, "Tea")));
        QCOMPARE(listed().size(), 1);
        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("pending"));
        // product() sets no updated_at, so the time found here was filled in on the way to the
        // table.
        QVERIFY(TimeUtil::parse(row(1).value("updated_at").toString()).isValid());
        QVERIFY(changed.count() >= 1);

        ProductsModel edited = *pc.findById(1);
        edited.item_name = QStringLiteral("Green tea");
        edited.item_code = 2002;
        edited.quantity = 3;
        // Puts the status back by hand, so the pending found below has to come from
        // updateProduct().
        sql::exec("UPDATE products SET sync_status = 'synced'");
        QVERIFY(pc.updateProduct(edited));
        QCOMPARE(row(1).value("item_name").toString(), QStringLiteral("Green tea"));
        QCOMPARE(row(1).value("quantity").toDouble(), 3.0);
        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("pending"));
        // The look-up by code has to follow the edit: the old code finds nothing and the new one
        // finds the renamed product.
        QVERIFY(!pc.findByItemCode(1001));
        QCOMPARE(*pc.findByItemCode(2002)->item_name, QStringLiteral("Green tea"));

        QVERIFY(pc.deleteProduct(1));
        QVERIFY(listed().isEmpty());
        // Deleting keeps the row and marks it, while the list and the look-up by code no longer
        // give the product.
        QCOMPARE(row(1).value("is_deleted").toInt(), 1);
        QVERIFY(!pc.findByItemCode(2002));

        // Updating an unknown id is an error with the id in its text; it does not insert the
        // product.
        const Outcome ghost = pc.updateProduct(product(99, 1, "Ghost"));
        QVERIFY(!ghost);
        QCOMPARE(ghost.error(), QStringLiteral("Product not found with ID: 99"));
        QVERIFY(pc.addProduct(product(2, 5, "Other")));
        // Id 3 and code 6 are new, so the server_id borrowed from product 2 is the one value that
        // clashes.
        ProductsModel dup = product(3, 6, "Dup");
        dup.server_id = QStringLiteral("sid-2");
        const Outcome duplicate = pc.addProduct(dup); // server_id is unique
        QVERIFY(!duplicate);
        QVERIFY(duplicate.error().contains("UNIQUE"));
    }

    // ---- stock postings ------------------------------------------------------

    void postings_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        QTest::newRow("in") << true << QVariant(3.0) << 5.0 << 8.0;
        // Stock may go negative: 3 - 5 gives -2, and the posting still succeeds.
        QTest::newRow("out below zero") << false << QVariant(3.0) << 5.0 << -2.0;
        // 2.5 - 0.125 = 2.375 needs a third decimal; stock rounded to two would lose the grams.
        QTest::newRow("weighed grams") << false << QVariant(2.5) << 0.125 << 2.375;
        // An empty stock counts as 0, so 5 in gives 5 and, in the next row, 2 out gives -2.
        QTest::newRow("in on an empty stock") << true << QVariant() << 5.0 << 5.0;
        QTest::newRow("out on an empty stock") << false << QVariant() << 2.0 << -2.0;
    }
    void postings()
    {
        QFETCH(bool, in);
        QFETCH(QVariant, start);
        QFETCH(double, amount);
        QFETCH(double, expected);
        ProductsController pc;
        // An invalid start becomes an empty optional, passed explicitly because leaving the
        // argument out would mean a stock of 10.
        seed(pc, {product(1, 1001, "Rice", start.isValid() ? std::optional<double>(start.toDouble()) : std::nullopt)});
        const Outcome posted = postStock(pc, 1, in, amount);
        QVERIFY2(posted, qPrintable(posted.error()));
        QCOMPARE(stock(1).toDouble(), expected);
        QCOMPARE(*pc.findById(1)->quantity, expected); // the list shows it at once
        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(row(1).value("p_price").toDouble(), 10.0); // no prices given: unchanged
    }

    void purchaseReprices_data()
    {
        QTest::addColumn<bool>("allPrices");
        QTest::newRow("sale price only") << false;
        QTest::newRow("purchase, sale and margin") << true;
    }
    void purchaseReprices()
    {
        QFETCH(bool, allPrices);
        ProductsController pc;
        seed(pc, {product(1, 1001, "Rice")});
        // A price left unset keeps its stored value. With only the sale price given, the margin
        // stays 2.5 and is not worked out again as 15 - 10 = 5.
        StockPostings::PriceChange prices;
        prices.salePrice = 15;
        if (allPrices) {
            prices.purchasePrice = 11;
            prices.setmargin = 4;
        }
        QVERIFY(postStock(pc, 1, true, 2, prices));
        const sql::Row r = row(1);
        QCOMPARE(r.value("quantity").toDouble(), 12.0);
        QCOMPARE(r.value("s_price").toDouble(), 15.0);
        QCOMPARE(r.value("p_price").toDouble(), allPrices ? 11.0 : 10.0);
        QCOMPARE(r.value("margin").toDouble(), allPrices ? 4.0 : 2.5);
    }

    void softDeletedProductStillTakesStock()
    {
        ProductsController pc;
        seed(pc, {product(1, 1001, "Old")});
        QVERIFY(pc.deleteProduct(1));
        // The product is gone from the list but its row still takes the posting: 10 + 4 = 14.
        // Taking stock does not bring it back into the list.
        QVERIFY(postStock(pc, 1, true, 4));
        QCOMPARE(stock(1).toDouble(), 14.0);
        QVERIFY(listed().isEmpty());
    }

    void failedPostings_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("salePrice"); // 0: none given
        QTest::addColumn<QString>("error");
        QTest::newRow("in, unknown product") << true << qint64(42) << 1.0 << 0.0 << "Product not found with ID: 42";
        QTest::newRow("out, unknown product") << false << qint64(42) << 1.0 << 0.0 << "Product not found with ID: 42";
        QTest::newRow("a price not a number") << true << qint64(1) << 1.0 << std::nan("")
                                              << "The quantity or a price is not a number";
    }
    void failedPostings()
    {
        QFETCH(bool, in);
        QFETCH(qint64, id);
        QFETCH(double, amount);
        QFETCH(double, salePrice);
        QFETCH(QString, error);
        ProductsController pc;
        seed(pc, {product(1, 1001, "Rice")});
        StockPostings::PriceChange prices;
        // NaN differs from 0, so it passes this test and is handed on as a price, while 0.0 leaves
        // the sale price unset.
        if (salePrice != 0)
            prices.salePrice = salePrice;
        const Outcome posted = postStock(pc, id, in, amount, prices);
        QVERIFY(!posted);
        QVERIFY2(posted.error().startsWith(error), qPrintable(posted.error()));
        // Product 1 is checked even when the posting named id 42, so a failure must leave the
        // other stock alone too.
        QCOMPARE(stock(1).toDouble(), 10.0);
        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("synced"));
        QVERIFY(!pc.uploader().isRunning()); // nothing to upload was started
    }

    // A sale that fails on its second line leaves no trace: stock, list, upload.
    void bookingRollsBackPostings()
    {
        ProductsController pc;
        seed(pc, {product(1, 1001, "Rice"), product(2, 1002, "Salt")});
        // The first posting takes 10 down to 6 and succeeds; the second names an unknown product,
        // and its failure has to undo the first as well.
        const Outcome booked = Booking::run([&]() -> Outcome {
            if (Outcome first = postStock(pc, 1, false, 4); !first)
                return first;
            if (pc.findById(1)->quantity != 6.0) // the next line of the sale reads the new stock
                return Failure{"list not updated inside the booking"};
            return postStock(pc, 77, false, 1);
        });
        QVERIFY(!booked);
        // The booking hands on the error of the line that failed, so the caller can show the
        // reason.
        QCOMPARE(booked.error(), QStringLiteral("Product not found with ID: 77"));
        QCOMPARE(stock(1).toDouble(), 10.0);
        QCOMPARE(*pc.findById(1)->quantity, 10.0);
        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("synced"));
        // There is no event for an upload that never starts, so the test waits a fixed time before
        // counting connections.
        QTest::qWait(300);
        QCOMPARE(connects(server, "/products"), 0);

        // The same booking committed: one upload, after COMMIT.
        server.script("/products", "syncProduct", {TestSyncServer::replyEvent("syncResponse", R"({"success":true})")});
        QVERIFY(Booking::run([&]() -> Outcome {
            // Both postings have succeeded at this point, and still no upload may run: before
            // COMMIT it could send stock that is later rolled back.
            if (!postStock(pc, 1, false, 4) || !postStock(pc, 2, true, 1) || pc.uploader().isRunning())
                return Failure{"not booked"};
            return {};
        }));
        // The upload runs through the event loop, so the status is polled until the server's
        // answer has been stored.
        QTRY_COMPARE(row(1).value("sync_status").toString(), QStringLiteral("synced"));
        QTRY_COMPARE(row(2).value("sync_status").toString(), QStringLiteral("synced"));
        QCOMPARE(stock(1).toDouble(), 6.0);
        // One connection for two changed products. The count also covers the booking rolled back
        // above, which must have added none.
        QCOMPARE(connects(server, "/products"), 1);
    }

    void bookingRollsBackANewProduct()
    {
        ProductsController pc;
        // The add's own result is ignored on purpose: the Failure that follows decides, and the
        // booking has to report it.
        QVERIFY(!Booking::run([&]() -> Outcome {
            (void)pc.addProduct(product(5, 500, "Brief"));
            return Failure{"undone"};
        }));
        QVERIFY(listed().isEmpty());
        QVERIFY(!pc.findByItemCode(500));
        // The row is really gone, not merely marked as deleted, and the list and the look-up by
        // code have forgotten it too.
        QVERIFY(row(5).isEmpty());
    }

    // ---- search and look-ups -------------------------------------------------

    void filteredProducts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("names");
        // Bolt is found through its code 3120, and Cable 12m through its name, as its code is 77.
        QTest::newRow("digits match codes and names") << "12" << QStringList{"Bolt", "Cable 12m"};
        QTest::newRow("any case") << "CABLE" << QStringList{"Cable 12m", "cable tie"};
        QTest::newRow("category and brand") << "acme" << QStringList{"cable tie"};
        QTest::newRow("manufacture and unit are not searched") << "maker" << QStringList{};
        // The fourth product has no code, name, category or brand. Its manufacture is not
        // searched, so even an empty text leaves it out.
        QTest::newRow("empty: every product with something to match")
            << "" << QStringList{"Bolt", "Cable 12m", "cable tie"};
    }
    void filteredProducts()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, names);
        ProductsController pc;
        ProductsModel bolt = product(1, 3120, "Bolt");
        ProductsModel cable = product(2, 77, "Cable 12m");
        ProductsModel tie = product(3, 78, "cable tie");
        tie.brand = QStringLiteral("ACME");
        tie.manufacture = QStringLiteral("Maker Ltd");
        ProductsModel blank = product(4, 0, QString());
        // product() always sets a code, so it is taken away again here; a code of 0 would still be
        // something to match.
        blank.item_code.reset();
        blank.item_name = QString();
        blank.manufacture = QStringLiteral("Maker Ltd");
        seed(pc, {bolt, cable, tie, blank});
        QStringList got;
        for (const ProductsModel& p : listed(search))
            got << p.item_name.value_or(QString());
        QCOMPARE(got, names);
    }

    void findsByItemCode()
    {
        ProductsController pc;
        // Products 1 and 2 share code 123 in different branches. Without a branch the first in the
        // list answers; with branch 7 it is product 2.
        seed(pc, {product(1, 123, "Branch 8 tea", 1, 8), product(2, 123, "Branch 7 tea"), product(3, 555, "Sugar")});
        QCOMPARE(*pc.findByItemCode(123)->item_name, QStringLiteral("Branch 8 tea")); // first in list order
        QCOMPARE(*pc.findByItemCode(123, 7)->item_name, QStringLiteral("Branch 7 tea"));
        QCOMPARE(*pc.findByItemCode(QStringLiteral(" 00123 "), 7)->id, qint64(2)); // compared as numbers
        // The text has to be a number as a whole; "12x" is not read as 12.
        QVERIFY(!pc.findByItemCode(QStringLiteral("12x")));
        // Asked before the product exists, so the look-up after the add shows that an earlier miss
        // is not remembered.
        QVERIFY(!pc.findByItemCode(124));
        QVERIFY(pc.addProduct(product(4, 124, "New")));
        QCOMPARE(*pc.findByItemCode(124)->id, qint64(4));
        // With the first holder of code 123 deleted, the same look-up has to move on to product 2.
        QVERIFY(pc.deleteProduct(1));
        QCOMPARE(*pc.findByItemCode(123)->id, qint64(2));
        QCOMPARE(*pc.findById(3)->item_name, QStringLiteral("Sugar"));
    }

    // ---- upload --------------------------------------------------------------

    void uploadShape()
    {
        ProductsController pc;
        ProductsModel weighed = product(1, 1001, "Cheese", 0.333);
        // A missing purchase price is still sent, as "0.00"; the check on p_price below relies on
        // this.
        weighed.p_price.reset();
        weighed.s_price = 12.5;
        weighed.low_quantity_threshold = 0.25;
        // The replies answer the emits in order: the first product is accepted, the second
        // refused.
        server.script("/products", "syncProduct",
                      {TestSyncServer::replyEvent("syncResponse", R"({"status":"ok"})"),
                       TestSyncServer::replyEvent("syncResponse", R"({"success":false,"error":"bad"})")});
        // Attached before the booking, because the upload starts as soon as that has committed.
        QSignalSpy finished(&pc.uploader(), &SyncUploader::finished);
        QVERIFY(Booking::run([&]() -> Outcome { // one upload for the three writes
            if (!pc.addProduct(weighed) || !pc.addProduct(product(2, 1002, "Gone")))
                return Failure{"not added"};
            // Product 2 is added and deleted in the same booking, so it goes out once, in its
            // final state with is_deleted 1.
            return pc.deleteProduct(2);
        }));
        QTRY_COMPARE(finished.count(), 1);

        const QList<QJsonArray> groups = sentGroups(server, "/products", "syncProduct", "product");
        QCOMPARE(groups.size(), 2); // one row per emit
        QCOMPARE(groups.at(0).size(), 1);
        const QJsonObject first = groups.at(0).first().toObject();
        // toString() gives an empty string for a JSON number, so these checks also prove that the
        // values travel as text. is_deleted is read with toInt() and travels as a number.
        QCOMPARE(first.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(first.value("item_code").toString(), QStringLiteral("1001"));
        QCOMPARE(first.value("item_name").toString(), QStringLiteral("Cheese"));
        QCOMPARE(first.value("quantity").toString(), QStringLiteral("0.333")); // grams survive
        QCOMPARE(first.value("p_price").toString(), QStringLiteral("0.00"));
        QCOMPARE(first.value("s_price").toString(), QStringLiteral("12.50"));
        QCOMPARE(first.value("low_quantity_threshold").toString(), QStringLiteral("0.25"));
        QCOMPARE(first.value("branchId").toString(), QStringLiteral("7"));
        QCOMPARE(first.value("server_id").toString(), QStringLiteral("sid-1"));
        QCOMPARE(first.value("is_deleted").toInt(), 0);
        QVERIFY(TimeUtil::parse(first.value("updated_at").toString()).isValid());
        QCOMPARE(groups.at(1).first().toObject().value("is_deleted").toInt(), 1);

        QCOMPARE(row(1).value("sync_status").toString(), QStringLiteral("synced")); // {"status":"ok"}
        // Each product is settled by its own reply: the refusal leaves this one pending for a
        // later upload and does not hold back the first.
        QCOMPARE(row(2).value("sync_status").toString(), QStringLiteral("pending")); // refused
        // The controller's own record has to show the new status as well, not just the table.
        QCOMPARE(pc.findById(1)->sync_status, QStringLiteral("synced"));
    }

    void quantityTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Texts have at least two decimals and at most three: 5 becomes "5.00", 2.375 keeps its
        // grams, and 1.23456 is rounded to "1.235".
        QTest::newRow("whole") << 5.0 << "5.00";
        QTest::newRow("two decimals") << 1.25 << "1.25";
        QTest::newRow("grams") << 2.375 << "2.375";
        QTest::newRow("rounded at three") << 1.23456 << "1.235";
        QTest::newRow("negative") << -2.0 << "-2.00";
    }
    void quantityTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Fields::quantityText(value), text);
    }

    // ---- pull ----------------------------------------------------------------

    void pullMerges()
    {
        // Without a signed-in user the pull ends before it sends a request, as
        // pullNeedsASignedInUser shows.
        signIn();
        ProductsController pc;
        seed(pc, {product(1, 1001, "Synced local"), product(2, 1002, "Pending local")});
        // Makes product 2 a local change not yet uploaded, with a stock of 4 that cannot be
        // mistaken for the server's 99.
        sql::exec("UPDATE products SET sync_status = 'pending', quantity = 4 WHERE id = 2");
        // The reply says success false but carries a data array, and the pull still counts as
        // good. The first two elements have ids 900 and 901, so they can meet the local rows 1 and
        // 2 only through server_id.
        server.addRest("GET", "/api/v1/products/by-branchId/7", 200,
                       R"({"success":false,"data":[
                           {"id":900,"server_id":"sid-1","item_code":"1001","item_name":"From server","quantity":7,
                            "branchId":7,"is_deleted":1},
                           {"id":901,"server_id":"sid-2","item_code":1002,"item_name":"Server copy","quantity":99,
                            "branchId":7},
                           {"id":1733011200123000001,"server_id":"new-1","item_code":"00333","item_name":"New one",
                            "quantity":2.5,"branchId":7,"is_deleted":1}]})");
        const auto [ok, why] = await([&](OkCallback cb) { pc.sync().pull(cb); });
        QVERIFY2(ok, qPrintable(why));
        QVERIFY(requestPaths(server).contains("/api/v1/products/by-branchId/7"));
        // synced row: replaced, keeps its id, is_deleted and updated_at
        const sql::Row one = row(1);
        QCOMPARE(one.value("item_name").toString(), QStringLiteral("From server"));
        // The server sent is_deleted 1 for this product, and the local 0 stays.
        QCOMPARE(one.value("is_deleted").toInt(), 0);
        QCOMPARE(one.value("sync_status").toString(), QStringLiteral("synced"));
        // pending row: untouched
        QCOMPARE(row(2).value("item_name").toString(), QStringLiteral("Pending local"));
        QCOMPARE(row(2).value("quantity").toDouble(), 4.0);
        // new row: inserted, synced, not deleted, 19-digit id exact
        const sql::Row fresh = sql::queryOne("SELECT * FROM products WHERE server_id = 'new-1'");
        QCOMPARE(fresh.value("id").toLongLong(), 1733011200123000001LL);
        // "00333" is stored as the number 333, so the look-up by code below finds it.
        QCOMPARE(fresh.value("item_code").toLongLong(), 333LL);
        QCOMPARE(fresh.value("is_deleted").toInt(), 0);
        QCOMPARE(fresh.value("sync_status").toString(), QStringLiteral("synced"));
        QVERIFY(pc.findByItemCode(333));
        // Two seeded products and one new one; the elements with known server_ids added no rows.
        QCOMPARE(listed().size(), 3);
    }

    void pullFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("rowsAfter");
        QTest::addColumn<QString>("error");
        // Here success is true but the data array is missing, which fails the pull. Together with
        // pullMerges this shows that the array decides, not the flag.
        QTest::newRow("no data") << 200 << R"({"success":true})" << 0 << "Error pulling products: ";
        QTest::newRow("refused") << 401 << R"({"success":false,"message":"no"})" << 0 << "Failed to pull products: ";
        // The elements are stored one by one: "a" is kept, "b" fails on its category, and "c" is
        // never reached. One row is therefore left, with no rollback of what came before.
        QTest::newRow("stops at a bad element")
            << 200
            << R"({"data":[{"server_id":"a","item_name":"A","branchId":7},{"server_id":"b","category":5,"branchId":7},
                   {"server_id":"c","item_name":"C","branchId":7}]})"
            << 1 << "Error pulling products: ";
    }
    void pullFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(int, rowsAfter);
        QFETCH(QString, error);
        signIn();
        ProductsController pc;
        server.addRest("GET", "/api/v1/products/by-branchId/7", status, body);
        const auto [ok, why] = await([&](OkCallback cb) { pc.sync().pull(cb); });
        QVERIFY(!ok);
        // The start of the text tells the two kinds of failure apart: "Failed to pull" for a
        // refused request, "Error pulling" for a reply that could not be used.
        QVERIFY2(why.startsWith(error), qPrintable(why));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), rowsAfter);
    }

    void pullNeedsASignedInUser()
    {
        ProductsController pc;
        const auto [ok, why] = await([&](OkCallback cb) { pc.sync().pull(cb); });
        QVERIFY(!ok);
        // The pull has to fail before anything is sent, not through a refusal by the server.
        QVERIFY(server.requests().isEmpty());
    }

    // ---- sync cycle ----------------------------------------------------------

    void syncCycle_data()
    {
        QTest::addColumn<QString>("body");
        // The state expected between "syncing" and "idle", where the cycle shows its result before
        // it comes to rest.
        QTest::addColumn<QString>("status");
        QTest::newRow("good") << R"({"success":true,"data":[]})" << "synced";
        QTest::newRow("pull fails") << R"({"success":true})" << "error";
    }
    void syncCycle()
    {
        QFETCH(QString, body);
        QFETCH(QString, status);
        signIn();
        ProductsController pc;
        server.addRest("GET", "/api/v1/products/by-branchId/7", 200, body, {300, false, {}});
        QSignalSpy failed(&pc, &ProductsController::syncFailed);
        QStringList seen;
        // Connected before the first call, since "syncing" is already set when syncWithServer()
        // returns.
        connect(&pc, &ProductsController::syncStateChanged, this, [&] { seen << pc.syncStatus(); });
        int answers = 0;
        pc.syncWithServer([&](const Outcome&) { ++answers; });
        QVERIFY(pc.isSyncing());
        pc.syncWithServer([&](const Outcome&) { ++answers; }); // joins the running cycle
        // Both callers get an answer, although the server sees a single request.
        QTRY_COMPARE(answers, 2);
        QTRY_COMPARE(pc.syncStatus(), QStringLiteral("idle"));
        QVERIFY(!pc.isSyncing());
        // The whole sequence is compared, so the second call must not add another "syncing".
        QCOMPARE(seen, (QStringList{"syncing", status, "idle"}));
        QCOMPARE(server.requests().size(), 1);
        // A failed cycle is announced once, not once for each waiting caller.
        QCOMPARE(failed.count(), status == "error" ? 1 : 0);
        if (!failed.isEmpty())
            QVERIFY(failed.first().first().toString().startsWith("Sync failed: "));
    }

    void productCodeIsWholeSeconds()
    {
        // The clock is read on both sides of the call, so the test holds even when a second ends
        // in between.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint64 code = ProductCodeGenerator::generateProductCode();
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QVERIFY(code >= before && code <= after);
        // Ten digits fit whole seconds since the epoch; milliseconds would have thirteen.
        QCOMPARE(QString::number(code).size(), 10);
    }
};

// As Q_OBJECT is used in a .cpp file, the moc output has to be included below, under this file's
// name.
DIRU_TEST_MAIN(TestProducts)
#include "tst_products.moc"
