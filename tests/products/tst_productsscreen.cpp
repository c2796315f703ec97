/*
 * Runs the products page and its helpers against a test sync server and a seeded shop, then checks
 * what the user would see and what the database holds. The usual path is to seed the controller,
 * show a page, send clicks or keys, wait for the event loop where the result comes later, and
 * compare texts, dialogs, toasts or SQL values. View mode, dialog answers, layout direction and
 * the HOME variable are process-wide, so tests that change them depend on a reset before the next
 * one starts. The server is started once, before the first shop is set up on it.
 */
#include "Ink.h"
#include "ProductsUiFixtures.h"
#include "XlsFixture.h"

#include "products/ProductLedgerController.h"
#include "products/ui/BarcodePrintDialog.h"
#include "widgets/ItemViews.h"
#include "products/ui/ProductFormDialog.h"
#include "products/ui/ProductImport.h"
#include "products/ui/ProductLedgerScreen.h"
#include "widgets/SyncStatusWidget.h"
#include "products/ui/ProductTableModel.h"
#include "products/ui/ProductsScreen.h"
#include "products/ui/ProductsUi.h"
#include "widgets/ScreenTable.h"
#include "shell/Vendaro.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

#include <xlsxwriter.h>

using namespace fixtures;
using namespace uifixtures;

// The products page driven as a user would: keys, search, marks, row actions,
// the sync indicator, the template and the import.
class TestProductsScreen : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Looked up at each call rather than kept, so a test always talks to the controller registered
    // at that moment.
    static ProductsController* controller() { return Registry::find<ProductsController>(); }

    // A shown, active page with three products (the second one low on stock).
    static std::unique_ptr<ProductsScreen> openScreen()
    {
        // Seeding comes before the page is built, so the page opens with its rows in place. Rows
        // follow this order: row 0 is Cable, row 1 Soap, row 2 Tea. Soap holds 5 with a threshold
        // of 5, and Tea has no code, which the barcode test relies on.
        seed(*controller(), {product(1, 1001, "Cable 12m"), product(2, 3120, "Soap", 5.0, 5),
                             product(3, std::nullopt, "Tea", 40.0)});
        return shownPage<ProductsScreen>();
    }

    // Finds the pixel to click for one of a row's icons, in viewport coordinates. The action's
    // enum value is the index into the icon rectangles, so the enum order must match the order in
    // which the icons are laid out, and the numbers passed here must match those the page draws
    // with.
    static QPoint actionPoint(ProductsScreen& screen, int row, ProductsScreen::Action action)
    {
        const QRect cell = screen.table()->visualRect(screen.model()->index(row, ProductTableModel::Actions));
        return ActionDelegate::endIcons(cell, 4, 32, 8, screen.layoutDirection()).at(action).center();
    }

    // Writes the given rows to the first sheet of a new workbook. List positions are zero-based
    // while sheet rows count from 1, so rows.at(3) is what the import reports as row 4. Rows may
    // differ in length; cells past a row's end are not written.
    static bool writeWorkbook(const QString& path, const QList<QVariantList>& rows)
    {
        lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Products");
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c) {
                const QVariant v = rows.at(r).at(c);
                // Numbers are stored as numeric cells and the rest as text, so codes and prices
                // reach the import with the type a spreadsheet would give them. A null value
                // leaves its cell out.
                if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int)
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                else if (!v.isNull())
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
        // Closing is what writes the file to disk, and it also frees the workbook, so neither wb
        // nor ws may be used after it.
        return workbook_close(wb) == LXW_NO_ERROR;
    }

private slots:
    // Runs once before all tests. If the server can't start, the failure here makes Qt Test skip
    // the test functions, since init needs a running server.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshShop(server);
        // The view mode outlives a page, so a test that ends in grid mode would otherwise hand the
        // grid to the next one, which expects the table.
        ProductsScreen::setViewMode(ViewMode::list);
        Dialogs::clearTestAnswers();
    }
    // Runs after failed tests too. The openFile answers capture local variables by reference, so
    // they must not stay installed once the test function has returned.
    void cleanup() { Dialogs::clearTestAnswers(); }

    void registeredAtTheirIndexes()
    {
        // Two indexes lead to the same page type. Each create call returns a page the caller owns,
        // hence the unique_ptr.
        for (int index : {int(ScreenTable::Products), int(ScreenTable::SecondProducts)}) {
            std::unique_ptr<QWidget> page(ScreenTable::create(index));
            QVERIFY(qobject_cast<ProductsScreen*>(page.get()));
        }
    }

    void viewKeysSwitchAndTheChoiceOutlivesThePage()
    {
        auto screen = openScreen();
        QCOMPARE(screen->bodyShown(), QStringLiteral("table"));
        QTest::keyClick(screen.get(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), QStringLiteral("grid"));
        QCOMPARE(screen->findChild<QWidget*>("gridButton")->property("selected").toBool(), true);
        QTest::keyClick(screen.get(), Qt::Key_G, Qt::ControlModifier); // already shown: nothing changes
        QCOMPARE(screen->bodyShown(), QStringLiteral("grid"));

        // From the search field too; a plain letter only types.
        QTest::keyClicks(screen->searchField(), "l");
        QCOMPARE(screen->bodyShown(), QStringLiteral("grid"));
        QTest::keyClick(screen->searchField(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), QStringLiteral("table"));
        // Ends on the grid, the mode init did not set, so finding it again below can only come
        // from the remembered choice.
        QTest::keyClick(screen.get(), Qt::Key_G, Qt::ControlModifier);
        // The old page is destroyed before the new one is built, so nothing can be carried over
        // through a live widget.
        screen.reset();

        auto again = std::make_unique<ProductsScreen>();
        QCOMPARE(again->bodyShown(), QStringLiteral("grid"));
        QCOMPARE(again->searchField()->text(), QString());
        QCOMPARE(controller()->searchText(), QString()); // the new page starts unfiltered
    }

    void gridColumnsFollowTheWindow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // Each limit is tested on both sides: 1600 still gives two columns and 1601 gives three,
        // 1000 still gives one and 1001 gives two. The limits themselves belong to the narrower
        // layout.
        QTest::newRow("1601") << 1601 << 3;
        QTest::newRow("1600") << 1600 << 2;
        QTest::newRow("1001") << 1001 << 2;
        QTest::newRow("1000") << 1000 << 1;
    }
    void gridColumnsFollowTheWindow()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(ProductsScreen::gridColumns(width), columns);
    }

    void searchNarrowsAndClearingShowsAll()
    {
        // The row counts are polled, because the filter may be applied only after the event loop
        // has run. Each new search replaces the last one: "CABLE" is matched against all three
        // products, not against the two left by "12".
        auto screen = openScreen();
        QCOMPARE(screen->model()->rowCount(), 3);
        type(screen->searchField(), "12");
        QTRY_COMPARE(screen->model()->rowCount(), 2); // code 3120 and "Cable 12m"
        // Upper case against the stored "Cable 12m" shows that matching ignores case.
        type(screen->searchField(), "CABLE");
        QTRY_COMPARE(screen->model()->rowCount(), 1);
        QCOMPARE(screen->model()->product(0).item_name, QStringLiteral("Cable 12m"));
        type(screen->searchField(), "zzz");
        // With no row left the whole body changes to the empty view. Its hint speaks of a first
        // product even though three exist and are only filtered out.
        QTRY_COMPARE(screen->bodyShown(), QStringLiteral("empty"));
        QVERIFY(screen->findChild<QLabel*>("emptyLine")->isVisible());
        QCOMPARE(screen->findChild<QLabel*>("emptyLine")->text(), QStringLiteral("No Products Found"));
        QCOMPARE(screen->findChild<QLabel*>("emptyHint")->text(), QStringLiteral("Add your first product to get started"));
        screen->searchField()->clear(); // what the clear button does
        QTRY_COMPARE(screen->model()->rowCount(), 3);
        QCOMPARE(screen->bodyShown(), QStringLiteral("table"));
    }

    void lowStockMarks_data()
    {
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<double>("threshold");
        QTest::addColumn<bool>("low");
        // Low means quantity <= threshold, so 5.0 against 5.0 is marked and 5.01 is not. A missing
        // quantity counts as 0, which makes it low even at threshold 0.
        QTest::newRow("equal is low") << QVariant(5.0) << 5.0 << true;
        QTest::newRow("below") << QVariant(4.5) << 5.0 << true;
        QTest::newRow("above") << QVariant(5.01) << 5.0 << false;
        QTest::newRow("no stock, threshold 0") << QVariant() << 0.0 << true;
        QTest::newRow("negative stock") << QVariant(-2.0) << 0.0 << true;
    }
    void lowStockMarks()
    {
        QFETCH(QVariant, quantity);
        QFETCH(double, threshold);
        QFETCH(bool, low);
        ProductsModel p = product(9, 9, "Item", std::nullopt, threshold);
        // An invalid QVariant stands for a product without a quantity; the field then stays unset
        // rather than being set to 0.
        if (quantity.isValid())
            p.quantity = quantity.toDouble();
        seed(*controller(), {p});
        // The model is built straight on the controller, without a page, so the role and the text
        // are checked apart from any painting.
        ProductTableModel model(controller());
        QCOMPARE(model.index(0, 0).data(ProductTableModel::LowStockRole).toBool(), low);
        // Quantities are shown with two decimals, so 4.5 reads "4.50" and -2 reads "-2.00". A
        // missing one reads "0.00".
        QCOMPARE(model.index(0, ProductTableModel::Qty).data().toString(),
                 quantity.isValid() ? QString::number(quantity.toDouble(), 'f', 2) : QStringLiteral("0.00"));
    }

    void tableTextsAndFallbacks()
    {
        ProductsModel bare;
        bare.id = 5;
        bare.branchId = 7;
        // Two products are seeded but only the first gets a row. The bare one has an id and a
        // branch, neither of which counts as something to search on.
        seed(*controller(), {product(4, 1001, "Cable 12m"), bare});
        ProductTableModel model(controller());
        QCOMPARE(model.index(0, ProductTableModel::Price).data().toString(), QStringLiteral("PKR 120.00"));
        QCOMPARE(model.index(0, ProductTableModel::Code).data().toString(), QStringLiteral("#1001"));
        // Nothing to search on: an empty search keeps only products with a name, category, brand or code.
        QCOMPARE(model.rowCount(), 1);
        const ProductsModel& none = bare;
        // The fallback texts are asked for directly with the product, since the bare one has no
        // row in the model to read them from.
        QCOMPARE(ProductTableModel::text(none, ProductTableModel::Name), QStringLiteral("Unnamed"));
        QCOMPARE(ProductTableModel::text(none, ProductTableModel::Code), QStringLiteral("#"));
        QCOMPARE(ProductTableModel::text(none, ProductTableModel::Category), QStringLiteral("-"));
        QCOMPARE(ProductTableModel::text(none, ProductTableModel::Price), QStringLiteral("PKR 0.00"));
    }

    // Right to left each heading stands on the side where its column's values are
    // (names at the start; price, quantity and the row's buttons at the end).
    void rightToLeftHeadingsStandOverTheirValues()
    {
        // The direction is set for the whole application and before the page is built, so the view
        // and its header are laid out right to left from the start.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        const std::unique_ptr<ProductsScreen> screen = openScreen();
        QTableView* view = screen->table();
        QHeaderView* header = view->horizontalHeader();
        // Drawn as a whole: the heading band's tint lies under the header, not in it.
        const QImage table = Ink::picture(view);
        // The picture covers the whole view, and both geometries are in the view's coordinates, so
        // they cut it into the header band and the cells. Section positions can then be used as x
        // in either piece.
        const QImage headings = table.copy(header->geometry());
        const QImage cells = table.copy(view->viewport()->geometry());
        // Put back as soon as the pictures are taken and before the first check. A failing check
        // returns from the function at once and would leave later tests running right to left.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        for (int c : {int(ProductTableModel::Name), int(ProductTableModel::Price), int(ProductTableModel::Qty),
                      int(ProductTableModel::Unit), int(ProductTableModel::Actions)}) {
            const int x = header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            // Compares the side on which the ink lies in the heading with that in the first row's
            // cell of the same column. The column number is printed on failure, as the loop would
            // otherwise not tell which one differed.
            const Qt::AlignmentFlag heading = Ink::side(headings.copy(x, 0, w, headings.height()));
            const Qt::AlignmentFlag value = Ink::side(cells.copy(x, view->rowViewportPosition(0), w, view->rowHeight(0)));
            QVERIFY2(heading == value, qPrintable(QString::number(c)));
        }
    }

    void deleteAsksFirst()
    {
        auto screen = openScreen();
        // Answers the confirmation dialog in place of a user and records its title and text. Until
        // answer is set to true it declines, so the first click must change nothing.
        ConfirmAnswers confirm;
        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {}, actionPoint(*screen, 1, ProductsScreen::Delete));
        // The two escapes are Unicode isolate marks around the name. They keep a name written in
        // the other direction from reordering the rest of the sentence.
        QTRY_COMPARE(confirm.asked, QStringList({"Delete Product", "Are you sure you want to delete \u2068Soap\u2069?"}));
        QCOMPARE(sql::scalar("SELECT is_deleted FROM products WHERE id = 2").toInt(), 0);
        QCOMPARE(toasts(screen.get()), QStringList());

        confirm.answer = true;
        screen->triggerAction(1, ProductsScreen::Delete);
        // Deleting sets a flag and keeps the row, so the product can still be read by SQL while
        // the page drops from three rows to two.
        QCOMPARE(sql::scalar("SELECT is_deleted FROM products WHERE id = 2").toInt(), 1);
        QCOMPARE(toasts(screen.get()), QStringList({"Product deleted"}));
        QTRY_COMPARE(screen->model()->rowCount(), 2);
    }

    void rowClickEditsAndActionsOpenTheirPages()
    {
        // The shell has to exist before the ledger action, because that page opens inside it and
        // is looked up there. Being declared first, it is also destroyed after the screen.
        Vendaro root;
        auto screen = openScreen();
        // The click lands in the category cell, away from the row's buttons, as a click there
        // means edit and not an action.
        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {},
                          screen->table()->visualRect(screen->model()->index(0, ProductTableModel::Category)).center());
        auto* form = openDialog<ProductFormDialog>(screen.get());
        QVERIFY(form);
        QVERIFY(form->isEditing());
        QCOMPARE(form->form()->text(ProductFieldsForm::Name), QStringLiteral("Cable 12m"));
        form->close();

        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {}, actionPoint(*screen, 2, ProductsScreen::Barcode));
        auto* labels = openDialog<BarcodePrintDialog>(screen.get());
        QVERIFY(labels);
        QCOMPARE(labels->property("code").toString(), QStringLiteral("0000")); // Tea has no code
        QCOMPARE(labels->property("productName").toString(), QStringLiteral("Tea"));
        // The dialog receives the price with one decimal, "120.0", while the table shows the same
        // default price as "PKR 120.00".
        QCOMPARE(labels->property("price").toString(), QStringLiteral("120.0"));
        labels->close();

        screen->triggerAction(0, ProductsScreen::Ledger);
        QVERIFY(qobject_cast<ProductLedgerScreen*>(root.currentPage()));
    }

    void syncButtonRunsOneCycle()
    {
        ProductsController* pc = controller();
        QTRY_VERIFY(!pc->isSyncing()); // the start hook's own cycle
        std::unique_ptr<SyncStatusWidget> shownIndicator(ProductsUi::syncStatusWidget());
        SyncStatusWidget& indicator = *shownIndicator;
        QCOMPARE(indicator.state(), QStringLiteral("button"));
        QStringList shown;
        // Notes the indicator's state at each signal. The indicator is the context object, so the
        // connection ends with it.
        connect(pc, &ProductsController::syncStateChanged, &indicator, [&] { shown << indicator.state(); });
        QTest::mouseClick(indicator.findChild<QToolButton*>("syncButton"), Qt::LeftButton);
        // Checked without waiting: the click itself must start the cycle, and the button must
        // already be hidden while it runs.
        QVERIFY(pc->isSyncing());
        QCOMPARE(indicator.state(), QStringLiteral("syncing"));
        QVERIFY(indicator.findChild<QToolButton*>("syncButton")->isHidden());
        QTRY_COMPARE(indicator.state(), QStringLiteral("button"));
        // The signal may come more than once in the same state. Only the first of each is kept, in
        // order, so syncing, syncing, synced, button becomes the three states compared below.
        shown.removeDuplicates();
        QCOMPARE(shown, QStringList({"syncing", "synced", "button"}));
    }

    void templateLandsInDownloads()
    {
        const QByteArray home = qgetenv("HOME");
        // The download folder is derived from HOME, so pointing it at the test directory keeps the
        // template out of the real one.
        qputenv("HOME", QFile::encodeName(TestEnv::dir()));
        ProductsScreen screen;
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // Checked before the click, so no file is written if the folder turns out to lie
        // elsewhere.
        QVERIFY(downloads.startsWith(TestEnv::dir()));
        QTest::mouseClick(screen.findChild<QPushButton*>("templateButton"), Qt::LeftButton);
        // HOME may go back right after the click because the file is expected to be there already;
        // the listing below uses the path saved earlier.
        qputenv("HOME", home);
        const QStringList files = QDir(downloads).entryList({"product_import_template_*.xlsx"});
        QCOMPARE(files.size(), 1);
        auto* bar = screen.findChild<QWidget*>("snackbar");
        QVERIFY(bar);
        QCOMPARE(bar->property("title").toString(), QStringLiteral("Template Downloaded"));
        QCOMPARE(bar->property("message").toString(), QStringLiteral("Template saved to: ") + QDir(downloads).filePath(files.first()));
    }

    void importShowsNewUpdatedAndFailedRows()
    {
        auto screen = openScreen();
        const QString path = QDir(TestEnv::dir()).filePath("filled.xlsx");
        // One row for each outcome. Code 501 is new. Code 1001 belongs to product 1, so that
        // product is updated, and its row shows that trailing cells may be missing. Code 502 sells
        // at 90 and was bought at 90, and an equal price is refused.
        QVERIFY(writeWorkbook(path, {
            {"Name", "Code", "Brand", "Category", "Maker", "Purchase", "Sale", "Qty", "Unit", "Alert"},
            {"Green Tea", 501, "Leaf", "Drinks", "", 100, 150, 12, "box", 3},
            {"Cable 12m v2", 1001, "", "", "", 80, 90, 7},
            {"Bad price", 502, "", "", "", 90, 90, 1},
        }));
        QStringList captions;
        Dialogs::Answers a;
        a.openFile = [&](const QString& caption, const QString&) {
            captions << caption;
            return captions.size() == 1 ? QString() : path; // the first choice is cancelled
        };
        Dialogs::setTestAnswers(a);
        QTest::mouseClick(screen->findChild<QPushButton*>("importButton"), Qt::LeftButton);
        // An empty path means the user closed the file dialog, and the import must then end
        // without showing results.
        QVERIFY(!screen->findChild<ImportResultsDialog*>());

        QTest::mouseClick(screen->findChild<QPushButton*>("importButton"), Qt::LeftButton);
        QCOMPARE(captions, QStringList({"Select your filled template", "Select your filled template"}));
        auto* results = openDialog<ImportResultsDialog>(screen.get());
        QVERIFY(results);
        QCOMPARE(results->newCount(), 1);
        QCOMPARE(results->updatedCount(), 1);
        QCOMPARE(results->failedCount(), 1);
        QCOMPARE(results->failureLines(),
                 QStringList({"Bad price\nRow 4: Sale Price must be greater than Purchase Price"}));
        QTRY_VERIFY(!screen->findChild<QDialog*>("importProgress"));
        // Three seeded products plus the new one make four. The update changes a row in place and
        // the refused row adds none.
        QTRY_COMPARE(screen->model()->rowCount(), 4);
        QCOMPARE(sql::scalar("SELECT item_name FROM products WHERE id = 1").toString(), QStringLiteral("Cable 12m v2"));
    }

    void importOfAnEmptySheetCountsNothing()
    {
        ProductsScreen screen;
        const QString path = QDir(TestEnv::dir()).filePath("empty.xlsx");
        // The header row alone is a valid workbook with no products: results are still shown, all
        // counts are 0, and the failure list isn't created at all.
        QVERIFY(writeWorkbook(path, {{"Name", "Code"}}));
        Dialogs::Answers a;
        a.openFile = [&](const QString&, const QString&) { return path; };
        Dialogs::setTestAnswers(a);
        screen.importProducts();
        auto* results = openDialog<ImportResultsDialog>(&screen);
        QVERIFY(results);
        QCOMPARE(results->newCount() + results->updatedCount() + results->failedCount(), 0);
        QVERIFY(!results->findChild<QWidget*>("failureList"));
    }
    // The workbook is read aside while the progress dialog follows; its Cancel
    // stops the reading and nothing is imported.
    void importCancelStopsTheReading()
    {
        auto screen = openScreen();
        const QString path = QDir(TestEnv::dir()).filePath("old.xls");
        // Cells are given as row, column and value. The row is importable, with sale price 2 above
        // purchase price 1, so the missing code 9 at the end is due to the cancelling and not to a
        // refused row.
        QVERIFY(xls::write(path, {{"Products", {{1, 0, QStringLiteral("Tea")}, {1, 1, 9}, {1, 5, 1}, {1, 6, 2},
                                                {1, 7, 1}}}}));
        // With exec, sleep takes the shell's place, so stopping the reader's process stops the
        // sleep itself and leaves no child running.
        QVERIFY(xls::standInReader("exec sleep 30")); // a reader that never answers
        Dialogs::Answers a;
        a.openFile = [&](const QString&, const QString&) { return path; };
        Dialogs::setTestAnswers(a);
        QTest::mouseClick(screen->findChild<QPushButton*>("importButton"), Qt::LeftButton);
        auto* progress = screen->findChild<QDialog*>("importProgress");
        QVERIFY(progress);
        QTRY_COMPARE(progress->findChild<QLabel*>("importStage")->text(), QStringLiteral("Reading the workbook..."));
        QVERIFY(progress->isVisible());
        QTest::mouseClick(progress->findChild<QPushButton*>("cancelImport"), Qt::LeftButton);
        QTRY_VERIFY(!screen->findChild<QDialog*>("importProgress"));
        QWidget* bar = nullptr;
        // The search is repeated at each poll and keeps the bar it finds; the extra parentheses
        // mark the assignment as meant. It starts from the window because the bar need not be a
        // child of the page.
        QTRY_VERIFY((bar = screen->window()->findChild<QWidget*>("snackbar")));
        QCOMPARE(bar->property("title").toString(), QStringLiteral("Import Cancelled"));
        QVERIFY(!screen->findChild<ImportResultsDialog*>());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products WHERE item_code = 9").toInt(), 0);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// after it.
DIRU_TEST_MAIN(TestProductsScreen)
#include "tst_productsscreen.moc"
