/*
 * Checks what a ProductTableModel shows after the products behind it change, through the
 * controller, by plain SQL or by a sync push. The controller comes from the Registry, and a single
 * TestSyncServer serves the whole run, with freshShop() called before each test function and data
 * row. Where a test builds a model, it does so after seeding and before the change, so the model
 * has to follow the change rather than read it at the start. Signal spies tell updates in place
 * from resets, and search text is set on the controller while its effect is read from the model.
 */
#include "ProductsUiFixtures.h"

#include "core/Booking.h"
#include "products/ProductColumns.h"
#include "products/ProductLookup.h"
#include "products/ui/ProductTableModel.h"
#include "products/ui/ProductsScreen.h"
#include "sync/PushListener.h"
#include "sync/SyncUploader.h"

#include <QSignalSpy>

using namespace fixtures;
using namespace uifixtures;

// The products page reads the catalogue a window at a time: whatever its
// size, only a few pages are held; a write shows in place, the rows held
// following their products; the search is the database's.
class TestProductListInPlace : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Looked up at each call instead of being kept in a member, so no pointer is carried from one
    // test to the next.
    static ProductsController* controller() { return Registry::find<ProductsController>(); }

    // Walks the model row by row, so a comparison checks order and count as well as names. A
    // product without a name gives an empty string and keeps its place.
    static QStringList names(const ProductTableModel& model)
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.product(row).item_name.value_or(QString());
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() { freshShop(server); }

    void holdsAFewPagesWhateverTheCatalogue()
    {
        QList<ProductsModel> list;
        // Id, code and name rise together: row 0 is "Item 1" with code 100001. A page read at a
        // wrong offset would therefore show a wrong number.
        for (int i = 1; i <= 3000; ++i)
            list << product(i, 100000 + i, QStringLiteral("Item %1").arg(i));
        // One transaction around the seeding spares a commit for each of the 3000 products. It is
        // closed before the model is built.
        sql::exec("BEGIN");
        seed(*controller(), list);
        sql::exec("COMMIT");
        ProductTableModel model(controller());
        QCOMPARE(model.rowCount(), 3000);
        // Reading the rows in order makes the window load page after page. This has to come before
        // the count below, which would otherwise find too few pages loaded to prove a limit.
        for (int row = 0; row < model.rowCount(); ++row) // scrolled to the end
            QCOMPARE(model.index(row, ProductTableModel::Name).data().toString(), QStringLiteral("Item %1").arg(row + 1));
        // Counts the rows with a valid key, each adding 0 or 1. The limit is built from the
        // window's own constants, so it follows when they change.
        int held = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            held += model.window().readKeyAt(row).isValid();
        QVERIFY2(held <= ListWindow::kPagesKept * ListWindow::kPageSize, qPrintable(QString::number(held)));
        // The page query has to walk the named index. SQLite reports a TEMP B-TREE when it sorts
        // rows itself, which would cost more as the catalogue grows.
        QVERIFY2(model.window().pagePlan().contains(QLatin1String("idx_products_listed")), qPrintable(model.window().pagePlan()));
        QVERIFY(!model.window().pagePlan().contains(QLatin1String("TEMP B-TREE")));
    }

    // Tea is held (selected, current); each write shows without a reset and
    // the held row still stands for Tea.
    void writesShowInPlace_data()
    {
        QTest::addColumn<QString>("write");
        // Tea starts at row 2. Deleting Cable, which stands before it, moves it to row 1; Salt is
        // added after it and moves nothing.
        QTest::addColumn<int>("heldRow");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("stock posting") << "post" << 2 << QStringList{"Cable", "Soap", "Tea"};
        QTest::newRow("edit") << "edit" << 2 << QStringList{"Cable", "Soap", "Green tea"};
        QTest::newRow("new product") << "add" << 2 << QStringList{"Cable", "Soap", "Tea", "Salt"};
        QTest::newRow("a product before it deleted") << "delete" << 1 << QStringList{"Soap", "Tea"};
        QTest::newRow("sync push") << "push" << 2 << QStringList{"Cable", "Soap", "Pushed tea"};
    }
    void writesShowInPlace()
    {
        QFETCH(QString, write);
        QFETCH(int, heldRow);
        QFETCH(QStringList, shown);
        ProductsController* pc = controller();
        seed(*pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        ProductTableModel model(pc);
        // Reads the row before the write, so a value held too long would show in the last check.
        QCOMPARE(model.index(2, ProductTableModel::Qty).data().toString(), QStringLiteral("20.00"));
        // A persistent index follows its row only when the model announces inserts and removals
        // properly; a reset would invalidate it.
        const QPersistentModelIndex held = model.index(2, ProductTableModel::Name);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        if (write == QLatin1String("post")) {
            // Takes 3 out of 20, hence the 17.00 expected at the end.
            QVERIFY(postStock(*pc, 3, false, 3));
        } else if (write == QLatin1String("edit")) {
            // Edits a copy of the stored product, so the quantity stays at 20.
            ProductsModel tea = *pc->findById(3);
            tea.item_name = QStringLiteral("Green tea");
            QVERIFY(pc->updateProduct(tea));
        } else if (write == QLatin1String("add")) {
            QVERIFY(pc->addProduct(product(4, 1004, "Salt")));
        } else if (write == QLatin1String("delete")) {
            QVERIFY(pc->deleteProduct(1));
        } else {
            PushListener listener(ProductColumns::productsPush());
            // Carries quantity 20, so the last check expects the same text as for the writes that
            // leave stock alone.
            const QJsonObject pushed{{"id", 3}, {"server_id", "sid-3"}, {"item_code", 1003}, {"item_name", "Pushed tea"},
                                     {"quantity", 20}, {"branchId", 7}};
            QCOMPARE(listener.handle(listener.config().events.first(), QJsonObject{{"product", QJsonArray{pushed}}}).written,
                     1);
        }
        QCOMPARE(reset.count(), 0);
        QCOMPARE(names(model), shown);
        QCOMPARE(held.row(), heldRow);
        // The row number could be right by chance; id 3 shows that the index still stands for Tea.
        QCOMPARE(model.product(held.row()).id, std::optional<qint64>(3));
        QCOMPARE(model.index(held.row(), ProductTableModel::Qty).data().toString(),
                 write == QLatin1String("post") ? QStringLiteral("17.00") : QStringLiteral("20.00"));
    }

    // A posting inside a booking shows once the booking has settled: as
    // stored when it committed, as before when it rolled back.
    void aBookingShowsOnceSettled_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("rolled back") << false;
    }
    void aBookingShowsOnceSettled()
    {
        QFETCH(bool, commit);
        ProductsController* pc = controller();
        seed(*pc, {product(1, 1001, "Cable")});
        ProductTableModel model(pc);
        // Attached after seeding, so the signals counted come from the booking.
        QSignalSpy changed(pc, &ProductsController::productsChanged);
        (void)Booking::run([&]() -> Outcome {
            if (Outcome posted = postStock(*pc, 1, false, 5); !posted)
                return posted;
            // A second write, so that the single signal counted below stands for two changes.
            if (!pc->addProduct(product(2, 1002, "Soap")))
                return Failure{"not added"};
            // An empty Outcome commits both writes; a Failure undoes both, although each
            // succeeded.
            return commit ? Outcome() : Failure{"undone"};
        });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(names(model), commit ? QStringList({"Cable", "Soap"}) : QStringList({"Cable"}));
        QCOMPARE(model.index(0, ProductTableModel::Qty).data().toString(),
                 commit ? QStringLiteral("15.00") : QStringLiteral("20.00"));
    }

    void searchIsTheDatabases_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("any case") << "CAB" << QStringList{"Cable"};
        // SQLite's built-in case folding covers ASCII only, so É needs more than a plain LIKE.
        QTest::newRow("accented capital") << "CAFÉ" << QStringList{"Café latte"};
        QTest::newRow("category") << "drinks" << QStringList{"Café latte", "Tea", "Tea bags"};
        // Tea has the category drinks; fields joined without a break would match here.
        QTest::newRow("not across fields") << "teadrinks" << QStringList{};
        // Codes 1001, 1002, 1003 and 1005 contain 100, while 2006 is found through its name and
        // 2004 not at all.
        QTest::newRow("item code") << "100" << QStringList{"Cable", "Café latte", "Tea", "Tea bags", "100% juice"};
        QTest::newRow("arabic") << "شاي" << QStringList{"شاي أخضر"};
        QTest::newRow("not trimmed") << "tea " << QStringList{"Tea bags"};
        // As a LIKE wildcard, % would match all six products.
        QTest::newRow("wildcards are letters") << "%" << QStringList{"100% juice"};
    }
    void searchIsTheDatabases()
    {
        QFETCH(QString, needle);
        QFETCH(QStringList, names);
        ProductsModel latte = product(2, 1002, "Café latte");
        latte.category = QStringLiteral("Drinks");
        ProductsModel tea = product(3, 1003, "Tea");
        tea.category = QStringLiteral("drinks");
        ProductsModel bags = product(5, 1005, "Tea bags");
        bags.category = QStringLiteral("drinks");
        seed(*controller(), {product(1, 1001, "Cable"), latte, tea, product(4, 2004, "شاي أخضر"), bags,
                             product(6, 2006, "100% juice")});
        ProductTableModel model(controller());
        controller()->setSearchText(needle);
        // Qualified because the fetched variable names hides the static method.
        QCOMPARE(TestProductListInPlace::names(model), names);
        controller()->setSearchText(QString());
        QCOMPARE(model.rowCount(), 6);
    }

    // A renamed product is found by its new name only, on the page and in the
    // tills' suggestions, however the change reached the table.
    void aRenamedProductIsFoundByItsNewName_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("edit") << "edit";
        QTest::newRow("rows written elsewhere") << "rows";
        QTest::newRow("whole reload") << "reload";
    }
    void aRenamedProductIsFoundByItsNewName()
    {
        QFETCH(QString, how);
        ProductsController* pc = controller();
        seed(*pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        ProductTableModel model(pc);
        // Runs one text through both searches. Look-up hits get the prefix "entry: ", so a single
        // comparison covers the page and the suggestions and still tells them apart.
        const auto found = [&](const QString& text) {
            pc->setSearchText(text);
            QStringList out = names(model);
            for (const ProductLookup::Found& f : ProductLookup::byNameOrCode(text, false, 0, 50).rows)
                out << QStringLiteral("entry: ") + f.product.item_name.value_or(QString());
            return out;
        };
        // Searches before the rename, so anything remembered from this search would show up as
        // stale below.
        QCOMPARE(found("soap"), (QStringList{"Soap", "entry: Soap"}));
        if (how == QLatin1String("edit")) {
            ProductsModel soap = *pc->findById(2);
            soap.item_name = QStringLiteral("Lemonade");
            QVERIFY(pc->updateProduct(soap));
        } else {
            // Goes past the controller, which hears of the change through rowsWritten() or
            // reloadLists() below.
            sql::exec("UPDATE products SET item_name = 'Lemonade' WHERE id = 2");
            if (how == QLatin1String("rows"))
                pc->rowsWritten({sql::scalar("SELECT rowid FROM products WHERE id = 2").toLongLong()});
            else
                QVERIFY(pc->reloadLists());
        }
        QCOMPARE(found("soap"), QStringList{});
        QCOMPARE(found("LEMON"), (QStringList{"Lemonade", "entry: Lemonade"}));
        QCOMPARE(found("tea"), (QStringList{"Tea", "entry: Tea"}));
    }

    // A read that fails reaches the screen through the controller's state; a
    // read that works again clears it.
    void aFailedReadIsKeptForTheScreen()
    {
        ProductsController* pc = controller();
        seed(*pc, {product(1, 1001, "Cable")});
        // With the table renamed away the read fails, yet the rows survive for the second half of
        // the test.
        sql::exec(QStringLiteral("ALTER TABLE products RENAME TO products_away"));
        pc->reloadFromDatabase();
        QVERIFY(pc->reloadFailure().startsWith(QStringLiteral("Error fetching products: ")));
        sql::exec(QStringLiteral("ALTER TABLE products_away RENAME TO products"));
        pc->reloadFromDatabase();
        QVERIFY(pc->reloadFailure().isEmpty());
        QCOMPARE(listed().size(), 1);
    }

    void typingASearchStartsNoUpload()
    {
        auto* pc = Registry::find<ProductsController>();
        seed(*pc, {product(1, 1001, "Cable")});
        auto page = shownPage<ProductsScreen>();
        QTRY_VERIFY(!pc->uploader().isRunning()); // what opening the page started has ended
        // Taken after the opening upload has ended, because opening the page may already have
        // connected.
        const int before = connects(server, QStringLiteral("/products"));
        auto* search = page->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("cab"));
        // Nothing signals that an upload did not start, so a fixed wait gives one the time to
        // appear.
        QTest::qWait(300);
        QVERIFY(!pc->uploader().isRunning());
        QCOMPARE(connects(server, QStringLiteral("/products")), before);
        QCOMPARE(page->model()->rowCount(), 1);
    }
};

// The class with Q_OBJECT sits in a .cpp file, so the moc output named after this file has to be
// included below.
DIRU_TEST_MAIN(TestProductListInPlace)
#include "tst_productlistinplace.moc"
