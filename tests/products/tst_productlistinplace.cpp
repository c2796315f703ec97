#include "ProductsUiFixtures.h"

#include "products/ui/ProductTableModel.h"
#include "products/ui/ProductsScreen.h"
#include "sync/SyncUploader.h"

#include <QSignalSpy>

using namespace fixtures;
using namespace uifixtures;

// The screen's list follows the catalogue in place: a write changes the rows
// it touched, a search picks rows without copying them, and typing starts no
// upload.
class TestProductListInPlace : public QObject {
    Q_OBJECT

    TestSyncServer server;

    struct Spies {
        explicit Spies(ProductTableModel& m)
            : reset(&m, &QAbstractItemModel::modelReset)
            , changed(&m, &QAbstractItemModel::dataChanged)
            , inserted(&m, &QAbstractItemModel::rowsInserted)
        {
        }
        QSignalSpy reset;
        QSignalSpy changed;
        QSignalSpy inserted;
    };

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init() { freshShop(server); }

    void writesChangeOnlyTheirRows_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("changedRow");
        QTest::addColumn<int>("insertedRows");
        QTest::newRow("stock posting") << "post" << 1 << 0;
        QTest::newRow("edit") << "edit" << 2 << 0;
        QTest::newRow("upload mark") << "mark" << 0 << 0;
        QTest::newRow("new product") << "add" << -1 << 1;
    }
    void writesChangeOnlyTheirRows()
    {
        QFETCH(QString, write);
        QFETCH(int, changedRow);
        QFETCH(int, insertedRows);
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        ProductTableModel model(&pc);
        Spies spies(model);
        if (write == QLatin1String("post")) {
            QVERIFY(pc.decreaseProductQty(2, 3));
        } else if (write == QLatin1String("edit")) {
            ProductsModel tea = *pc.findById(3);
            tea.item_name = QStringLiteral("Green tea");
            QVERIFY(pc.updateProduct(tea));
        } else if (write == QLatin1String("mark")) {
            QVERIFY(pc.markProductAsSynced(1));
        } else {
            QVERIFY(pc.addProduct(product(4, 1004, "Salt")));
        }
        QCoreApplication::processEvents();
        QCOMPARE(spies.reset.count(), 0);
        QCOMPARE(spies.inserted.count(), insertedRows);
        if (changedRow >= 0) {
            QCOMPARE(spies.changed.count(), 1);
            QCOMPARE(spies.changed.first().at(0).toModelIndex().row(), changedRow);
            QCOMPARE(spies.changed.first().at(1).toModelIndex().row(), changedRow);
        }
        QCOMPARE(model.rowCount(), 3 + insertedRows);
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.product(row), pc.products().at(row));
    }

    void aWriteThatLeavesTheSearchTakesTheListAgain()
    {
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap")});
        pc.setSearchText(QStringLiteral("soap"));
        ProductTableModel model(&pc);
        QCOMPARE(model.rowCount(), 1);
        ProductsModel soap = *pc.findById(2);
        soap.item_name = QStringLiteral("Shampoo");
        QVERIFY(pc.updateProduct(soap));
        QTRY_COMPARE(model.rowCount(), 0);
        QVERIFY(pc.addProduct(product(3, 1003, "Soap bar")));
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(*model.product(0).item_name, QStringLiteral("Soap bar"));
    }

    void removedRowsLeaveNoStalePositions()
    {
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        ProductTableModel model(&pc);
        QVERIFY(pc.deleteProduct(1));
        // At once, before any event-loop turn: a paint now reads valid rows.
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(*model.product(0).item_name, QStringLiteral("Soap"));
        QCOMPARE(*model.product(1).item_name, QStringLiteral("Tea"));
    }

    // The screen opens before the catalogue is read; the rows then arrive
    // between event-loop turns, and writes made meanwhile show once, as stored.
    void theCatalogueArrivesAfterTheScreenOpens()
    {
        ProductsController pc;
        QList<ProductsModel> list;
        for (int i = 1; i <= 3000; ++i)
            list << product(i, 100000 + i, QStringLiteral("Item %1").arg(i));
        seed(pc, list);
        ProductsController fresh; // nothing read yet
        ProductTableModel model(&fresh);
        QCOMPARE(model.rowCount(), 0);
        ProductsModel renamed = product(2, 100002, "Renamed");
        QVERIFY(fresh.updateProduct(renamed));
        QVERIFY(fresh.addProduct(product(5000, 105000, "Added")));
        QTRY_VERIFY(fresh.isFullyLoaded());
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 3001);
        QCOMPARE(*model.product(1).item_name, QStringLiteral("Renamed"));
        QCOMPARE(*model.product(3000).item_name, QStringLiteral("Added"));
        QCOMPARE(fresh.products().size(), 3001);
    }

    void aLookUpWhileReadingReadsTheRest()
    {
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        ProductsController fresh;
        ProductTableModel model(&fresh);
        const ProductsModel* tea = fresh.findByItemCode(1003);
        QVERIFY(tea);
        QCOMPARE(*tea->item_name, QStringLiteral("Tea"));
        QVERIFY(fresh.isFullyLoaded());
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(fresh.products().size(), 3);
    }

    // A read that fails reaches the screen through the controller's state; a
    // read that works again clears it.
    void aFailedReadIsKeptForTheScreen_data()
    {
        QTest::addColumn<bool>("inSlices");
        QTest::newRow("whole read") << false;
        QTest::newRow("read in slices") << true;
    }
    void aFailedReadIsKeptForTheScreen()
    {
        QFETCH(bool, inSlices);
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable")});
        ProductsController fresh; // nothing read yet
        sql::exec(QStringLiteral("ALTER TABLE products RENAME TO products_away"));
        if (inSlices)
            fresh.loadedProducts();
        else
            fresh.products();
        QTRY_VERIFY(fresh.reloadFailure().startsWith(QStringLiteral("Error fetching products: ")));
        sql::exec(QStringLiteral("ALTER TABLE products_away RENAME TO products"));
        QVERIFY(fresh.fetchProducts());
        QVERIFY(fresh.reloadFailure().isEmpty());
        QCOMPARE(fresh.products().size(), 1);
    }

    void searchMatchesLikeTheFieldsDo_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("any case") << "CAB" << QStringList{"Cable"};
        QTest::newRow("accented capital") << "CAFÉ" << QStringList{"Café latte"};
        QTest::newRow("category") << "drinks" << QStringList{"Café latte", "Tea"};
        QTest::newRow("not across fields") << "teadrinks" << QStringList{};
        QTest::newRow("item code") << "100" << QStringList{"Cable", "Café latte", "Tea"};
        QTest::newRow("arabic") << "شاي" << QStringList{"شاي أخضر"};
    }
    void searchMatchesLikeTheFieldsDo()
    {
        QFETCH(QString, needle);
        QFETCH(QStringList, names);
        ProductsController pc;
        ProductsModel latte = product(2, 1002, "Café latte");
        latte.category = QStringLiteral("Drinks");
        ProductsModel tea = product(3, 1003, "Tea");
        tea.category = QStringLiteral("drinks");
        seed(pc, {product(1, 1001, "Cable"), latte, tea, product(4, 2004, "شاي أخضر")});
        pc.setSearchText(needle);
        QStringList found;
        for (int pos : pc.filteredPositions()) {
            found << *pc.products().at(pos).item_name;
            QVERIFY(pc.matchesSearch(pc.products().at(pos)));
        }
        QCOMPARE(found, names);
    }

    // The search keys are made once; a row whose texts change after that is
    // found by its new name only, however the change reached the list.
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
        ProductsController pc;
        seed(pc, {product(1, 1001, "Cable"), product(2, 1002, "Soap"), product(3, 1003, "Tea")});
        const auto names = [&pc](const QString& text) {
            pc.setSearchText(text);
            QStringList found;
            for (int pos : pc.filteredPositions())
                found << *pc.products().at(pos).item_name;
            for (int pos : pc.positionsByNameOrCode(text, false))
                found << QStringLiteral("entry: ") + *pc.products().at(pos).item_name;
            return found;
        };
        QCOMPARE(names("soap"), (QStringList{"Soap", "entry: Soap"}));
        if (how == QLatin1String("edit")) {
            ProductsModel soap = *pc.findById(2);
            soap.item_name = QStringLiteral("Lemonade");
            QVERIFY(pc.updateProduct(soap));
        } else {
            sql::exec("UPDATE products SET item_name = 'Lemonade' WHERE id = 2");
            if (how == QLatin1String("rows"))
                pc.rowsWritten({sql::scalar("SELECT rowid FROM products WHERE id = 2").toLongLong()});
            else
                QVERIFY(pc.fetchProducts());
        }
        QCOMPARE(names("soap"), QStringList{});
        QCOMPARE(names("LEMON"), (QStringList{"Lemonade", "entry: Lemonade"}));
        QCOMPARE(names("tea"), (QStringList{"Tea", "entry: Tea"}));
    }

    void typingASearchStartsNoUpload()
    {
        auto* pc = Registry::find<ProductsController>();
        seed(*pc, {product(1, 1001, "Cable")});
        auto page = shownPage<ProductsScreen>();
        QTRY_VERIFY(!pc->uploader().isRunning()); // what opening the page started has ended
        const int before = connects(server, QStringLiteral("/products"));
        auto* search = page->findChild<QLineEdit*>(QStringLiteral("searchField"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("cab"));
        QTest::qWait(300);
        QVERIFY(!pc->uploader().isRunning());
        QCOMPARE(connects(server, QStringLiteral("/products")), before);
        QCOMPARE(page->model()->rowCount(), 1);
    }
};

DIRU_TEST_MAIN(TestProductListInPlace)
#include "tst_productlistinplace.moc"
