/*
 * Opens the product form and the quick add dialog over a plain host widget, types into their
 * fields, saves, and reads the result back with SQL. save() returns whether the product was
 * stored: on success the dialog closes and a toast appears, and on failure it stays open with its
 * messages and typed text. A new product and its opening ledger row are written together or not at
 * all, which some tests prove by making SQLite refuse an insert. Each test starts from a fresh
 * shop, so row counts begin at zero.
 */
#include "ProductsUiFixtures.h"

#include "core/Ids.h"
#include "core/TextBounds.h"
#include "products/ProductLedgerController.h"
#include "products/UnitController.h"
#include "products/ui/AddProductDialog.h"
#include "products/ui/BarcodePrintDialog.h"
#include "products/ui/ProductFormDialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

using namespace fixtures;
using namespace uifixtures;
using F = ProductFieldsForm;

// The product form and the quick add-product dialog: checks, the live margin,
// the Enter chain, generated codes, unit suggestions, and what a save stores.
class TestProductForm : public QObject {
    Q_OBJECT

    TestSyncServer server;
    std::unique_ptr<QWidget> host; // the page the dialogs open over

    // The controllers are looked up at each call, so no test works with a pointer kept from an
    // earlier one.
    static ProductsController* products() { return Registry::find<ProductsController>(); }
    static ProductLedgerController* ledger() { return Registry::find<ProductLedgerController>(); }

    template <class D>
    static void show(D& dialog)
    {
        // open() returns at once, so the test goes on while the dialog is up. The wait matters to
        // tests that check keyboard focus, which needs an active window; the others can do without
        // it, so a missed activation only prints a warning.
        dialog.open();
        if (!QTest::qWaitForWindowActive(&dialog))
            qWarning("the dialog did not become active");
    }
    static void fill(ProductDialogBase& d, const QMap<F::Field, QString>& texts)
    {
        // A QMap is walked in key order, so the fields are filled in the order of the Field enum
        // and not in the order a test lists them.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            type(d.form()->field(it.key()), it.value());
    }
    // Rowid order puts the row with the highest rowid last, and tests take last() to be the one
    // just written.
    static QList<sql::Row> ledgerRows() { return sql::query("SELECT * FROM product_ledger ORDER BY rowid"); }
    static void refuseInserts(const char* table)
    {
        // ABORT makes the insert fail with the text "refused", which a test can look for in the
        // dialog's error. The trigger has a fixed name, so only one can exist at a time, and it
        // stays until it is dropped or the next test gets a fresh shop. The table name is pasted
        // into the text because SQL cannot bind names as parameters.
        sql::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(QLatin1String(table)));
    }

private slots:
    // One server serves the whole class; freshShop() is handed it again before each test.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshShop(server);
        host = std::make_unique<QWidget>();
        host->resize(1200, 800);
        host->show();
    }
    // Dialogs live on each test's stack and leave the host's children when they are destroyed, so
    // only the host is left to delete here.
    void cleanup() { host.reset(); }

    void checksRunOnSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("alertError");
        // Only a truly empty name is refused: two spaces pass the check and are stored. The alert
        // level must be present and must be a number.
        QTest::newRow("empty name") << "" << "10" << "Required" << "";
        QTest::newRow("blank name passes") << "  " << "10" << "" << "";
        QTest::newRow("empty alert") << "Tea" << "" << "" << "Required";
        QTest::newRow("word alert") << "Tea" << "abc" << "" << "Must be a number";
    }
    void checksRunOnSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, alert);
        QFETCH(QString, nameError);
        QFETCH(QString, alertError);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        type(d.form()->field(F::Name), name);
        type(d.form()->field(F::LowAlert), alert);
        QCOMPARE(d.form()->error(F::Name), QString()); // nothing is checked while typing
        // Whether the save should succeed is worked out from the expected messages, so a data row
        // with both messages empty is one that must be stored.
        const bool valid = nameError.isEmpty() && alertError.isEmpty();
        QCOMPARE(d.save(), valid);
        QCOMPARE(d.form()->error(F::Name), nameError);
        QCOMPARE(d.form()->error(F::LowAlert), alertError);
        // The return value, the table and the dialog have to agree: stored and closed, or nothing
        // stored and still open.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), valid ? 1 : 0);
        QCOMPARE(d.isVisible(), !valid);
    }

    void aMessageGoesOnceTheFieldIsFilled_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("name") << int(F::Name) << "" << "Tea";
        QTest::newRow("empty alert") << int(F::LowAlert) << "" << "5";
        QTest::newRow("word alert") << int(F::LowAlert) << "abc" << "5";
    }
    void aMessageGoesOnceTheFieldIsFilled()
    {
        QFETCH(int, field);
        QFETCH(QString, wrong);
        QFETCH(QString, fixed);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        // A good name comes first, so that in the alert rows the alert is the only thing wrong. In
        // the "name" row the next line empties it again.
        type(d.form()->field(F::Name), QStringLiteral("Tea"));
        type(d.form()->field(F::Field(field)), wrong);
        QVERIFY(!d.save());
        QVERIFY(!d.form()->error(F::Field(field)).isEmpty());
        type(d.form()->field(F::Field(field)), fixed);
        // No second save happens in between: typing a good value has to clear the message by
        // itself.
        QCOMPARE(d.form()->error(F::Field(field)), QString());
        for (const QLabel* message : d.findChildren<QLabel*>(QStringLiteral("fieldError")))
            QVERIFY(message->isHidden());
        for (const QWidget* box : d.findChildren<QWidget*>(QStringLiteral("fieldBox")))
            QVERIFY(!box->property("invalid").toBool()); // the red outline went too
    }

    // A focused button keeps room for its whole label.
    void focusedButtonsShowTheirWholeLabel()
    {
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        const QList<QPushButton*> buttons = d.findChildren<QPushButton*>();
        QVERIFY(buttons.size() >= 2);
        for (QPushButton* b : buttons) {
            if (!b->isVisible() || b->focusPolicy() == Qt::NoFocus || b->text().isEmpty())
                continue;
            // Some styles draw a focused button with a thicker border or more padding, which takes
            // room from the label, so each button is measured while it has the focus.
            b->setFocus();
            QTRY_VERIFY(b->hasFocus());
            QStyleOptionButton option;
            // initFrom() copies the button's present state, focus included, so it must come after
            // the focus has arrived. The text, icon and flat look are not part of that state and
            // are added by hand.
            option.initFrom(b);
            option.text = b->text();
            option.icon = b->icon();
            option.iconSize = b->iconSize();
            option.features = b->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
            // The style itself says how much room is left for the contents. The need is the width
            // of the text plus that of an icon if there is one; a gap between the two is not
            // counted.
            const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            int needed = b->fontMetrics().horizontalAdvance(b->text());
            if (!b->icon().isNull())
                needed += b->iconSize().width();
            QVERIFY2(room.width() >= needed, qPrintable(b->text() + QStringLiteral(": ") + QString::number(room.width())
                                                        + QStringLiteral(" < ") + QString::number(needed)));
        }
    }

    void marginFollowsThePrices_data()
    {
        QTest::addColumn<QString>("purchase");
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("margin");
        // The margin is the sale price less the purchase price, so 80 - 100 gives -20.00 and 12.25
        // - 10.5 gives 1.75. A price that cannot be read counts as 0 while typing, so "1a" and 80
        // show 80.00.
        QTest::newRow("loss") << "100" << "80" << "-20.00";
        QTest::newRow("letter: shown as 0, refused on save") << "1a" << "80" << "80.00";
        QTest::newRow("decimals") << "10.5" << "12.25" << "1.75";
    }
    void marginFollowsThePrices()
    {
        QFETCH(QString, purchase);
        QFETCH(QString, sale);
        QFETCH(QString, margin);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        QCOMPARE(d.form()->text(F::Margin), QStringLiteral("0.00"));
        fill(d, {{F::Name, "Tea"}, {F::PurchasePrice, purchase}, {F::SalePrice, sale}});
        QCOMPARE(d.form()->text(F::Margin), margin);
        // The live margin puts up with the bad price, but saving does not: the message quotes what
        // was typed, and no product is stored with a guessed price.
        if (purchase == QLatin1String("1a")) {
            QVERIFY(!d.save());
            QCOMPARE(d.form()->error(F::PurchasePrice), QStringLiteral("\"1a\" is not a number"));
            QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
            return;
        }
        QVERIFY(d.save());
        QCOMPARE(sql::scalar("SELECT margin FROM products").toDouble(), margin.toDouble());
    }

    void editShowsTheStoredMarginUntilAPriceChanges()
    {
        ProductsModel p = product(1, 1001, "Tea");
        // The prices of this product are 100 and 120, which would give 20. Seeing 7 proves that
        // opening the form shows the stored margin and does not work it out again.
        p.margin = 7; // as stored, whatever the prices
        seed(*products(), {p});
        ProductFormDialog d(p, host.get());
        show(d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Edit Product"));
        QCOMPARE(d.saveButton()->text(), QStringLiteral("Update Product"));
        QVERIFY(d.barcodeButton());
        QCOMPARE(d.form()->text(F::Margin), QStringLiteral("7.0"));
        QCOMPARE(d.form()->text(F::PurchasePrice), QStringLiteral("100.0"));
        QCOMPARE(d.form()->text(F::LowAlert), QStringLiteral("5.0"));
        // The first change of a price replaces the stored margin: 130 - 100 = 30. Stored numbers
        // appear with one decimal, as in "7.0", and a margin worked out by the form with two.
        type(d.form()->field(F::SalePrice), "130");
        QCOMPARE(d.form()->text(F::Margin), QStringLiteral("30.00"));

        // A new product has nothing stored to print labels from, so this form has no barcode
        // button.
        ProductFormDialog add(std::nullopt, host.get());
        QCOMPARE(add.windowTitle(), QStringLiteral("Add New Product"));
        QCOMPARE(add.saveButton()->text(), QStringLiteral("Save Product"));
        QVERIFY(!add.barcodeButton());
    }

    void enterWalksTheFieldsToTheSaveButton()
    {
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        // Each step presses Enter on whatever has the focus, so the walk only works if the form
        // starts on the name field. One wrong stop fails the next comparison.
        QCOMPARE(QApplication::focusWidget(), d.form()->field(F::Name));
        QTest::keyClicks(d.form()->field(F::Name), "Tea");
        // The margin is not a stop, as it follows from the two prices.
        for (F::Field next : {F::ItemCode, F::Brand, F::Category, F::Manufacturer, F::PurchasePrice, F::SalePrice,
                              F::Quantity, F::LowAlert, F::Unit}) {
            pressEnter(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget(), d.form()->field(next));
        }
        // Enter on the last field only moves the focus to the button; the dialog is still open. It
        // takes a second Enter to save, so running through the fields cannot store a product by
        // accident.
        pressEnter(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget(), d.saveButton());
        QVERIFY(d.isVisible());
        pressEnter(d.saveButton()); // on the save button Enter saves
        QVERIFY(!d.isVisible());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 1);
    }

    void generateGivesTheSecondsSinceTheEpoch()
    {
        ProductFormDialog d(std::nullopt, host.get());
        // The clock is read on both sides of the click, so the check still holds if a second
        // passes in between.
        const qint64 before = QDateTime::currentMSecsSinceEpoch() / 1000;
        QTest::mouseClick(d.form()->generateButton(), Qt::LeftButton);
        const qint64 after = QDateTime::currentMSecsSinceEpoch() / 1000;
        const qint64 code = d.form()->text(F::ItemCode).toLongLong();
        QVERIFY(code >= before && code <= after);

        AddProductDialog quick(QString(), {}, host.get());
        // The two dialogs number differently: the quick one opens with a 19-digit code already
        // filled in, while the product form gives a code in seconds when asked.
        QCOMPARE(quick.form()->text(F::ItemCode).size(), 19); // a row identifier
        QTest::mouseClick(quick.form()->generateButton(), Qt::LeftButton);
        // The starting time is turned from seconds into microseconds by the factor 1,000,000
        // before it becomes an identifier, so both sides are on the same scale. A code made after
        // that moment has to be greater.
        QVERIFY(quick.form()->text(F::ItemCode).toLongLong() > UniqueIdGenerator::fromMicroseconds(before * 1000000));
    }

    void addStoresTheProductAndItsOpeningStock_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("generated");
        // The code is stored as a number, so "007" becomes 7. Left empty, it is made by the
        // program and has 19 digits, hence the check against 10 to the power 18.
        QTest::newRow("leading zeros") << "007" << false;
        QTest::newRow("empty") << "" << true;
    }
    void addStoresTheProductAndItsOpeningStock()
    {
        QFETCH(QString, code);
        QFETCH(bool, generated);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        fill(d, {{F::Name, "Tea"}, {F::ItemCode, code}, {F::Brand, "Leaf"}, {F::PurchasePrice, "100"},
                 {F::SalePrice, "150"}, {F::Quantity, "12.5"}, {F::Unit, "box"}});
        QVERIFY(d.save());
        const sql::Row row = sql::queryOne("SELECT * FROM products");
        const qint64 stored = row.value("item_code").toLongLong();
        if (generated)
            QVERIFY(stored > 1'000'000'000'000'000'000LL);
        else
            QCOMPARE(stored, 7);
        // The margin is stored along with the prices: 150 - 100 = 50.
        QCOMPARE(row.value("margin").toDouble(), 50.0);
        QCOMPARE(row.value("unit").toString(), QStringLiteral("box"));
        QCOMPARE(row.value("branchId").toLongLong(), 7);
        // A product saved here waits as "pending" for the sync.
        QCOMPARE(row.value("sync_status").toString(), QStringLiteral("pending"));

        // The opening stock gets one ledger row of its own. Available and remaining are both 12.5,
        // while purchase and sale stay 0 and there is no invoice number, because no goods were
        // traded.
        const QList<sql::Row> rows = ledgerRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).value("item_code").toLongLong(), stored);
        QCOMPARE(rows.at(0).value("description").toString(), QStringLiteral("Tea (Leaf)"));
        QCOMPARE(rows.at(0).value("available_quantity").toDouble(), 12.5);
        QCOMPARE(rows.at(0).value("remaining_quantity").toDouble(), 12.5);
        QCOMPARE(rows.at(0).value("purchase_quantity").toDouble(), 0.0);
        QCOMPARE(rows.at(0).value("sale_quantity").toDouble(), 0.0);
        QVERIFY(rows.at(0).value("invoice_no").isNull());
        QCOMPARE(toasts(host.get()), QStringList({"Product Added"}));
    }

    // A code with letters is refused on its field, and nothing typed is lost.
    void codeWithLettersIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("letters") << "RICE5";
        // A decimal is refused outright and not cut down to 12, which could be the code of another
        // product.
        QTest::newRow("a decimal point") << "12.5";
    }
    void codeWithLettersIsRefused()
    {
        QFETCH(QString, code);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        fill(d, {{F::Name, "Rice"}, {F::ItemCode, code}});
        QVERIFY(!d.save());
        QCOMPARE(d.form()->error(F::ItemCode), QStringLiteral("Item code must be a whole number"));
        // The field keeps what was typed, so the user can correct it instead of starting again.
        QCOMPARE(d.form()->text(F::ItemCode), code);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // A whole number too large for the stored code is refused with the
    // largest code there may be; the largest itself is stored.
    void codeBeyondTheLargestIsRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("stored");
        QTest::newRow("55 digits") << QString(55, QLatin1Char('7')) << false;
        // Codes are signed 64-bit numbers, whose largest value is 2^63 - 1 = 9223372036854775807.
        // One more no longer fits, so the two rows stand on either side of the limit.
        QTest::newRow("one past the largest") << "9223372036854775808" << false;
        QTest::newRow("the largest") << "9223372036854775807" << true;
    }
    void codeBeyondTheLargestIsRefused()
    {
        QFETCH(QString, code);
        QFETCH(bool, stored);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        fill(d, {{F::Name, "Rice"}, {F::ItemCode, code}});
        QCOMPARE(d.save(), stored);
        QCOMPARE(d.form()->error(F::ItemCode),
                 stored ? QString() : QStringLiteral("Item code is too large: at most 9223372036854775807"));
        // Searched by the code as typed: had the largest one been rounded on its way to the
        // database, no row would match.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products WHERE item_code = ?", {code}).toInt(), stored ? 1 : 0);
    }

    void emptyQuantityAndBrandAreStoredAsTyped()
    {
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        // An emptied quantity is stored as 0. An empty brand still leaves its brackets in the
        // ledger's description, giving "Salt ()".
        fill(d, {{F::Name, "Salt"}, {F::Quantity, ""}});
        QVERIFY(d.save());
        QCOMPARE(sql::scalar("SELECT quantity FROM products").toDouble(), 0.0);
        QCOMPARE(sql::scalar("SELECT description FROM product_ledger").toString(), QStringLiteral("Salt ()"));
        QCOMPARE(sql::scalar("SELECT available_quantity FROM product_ledger").toDouble(), 0.0);
    }

    // The ledger explains the stock: an edit that changes the stock leaves a
    // row; so does the first edit of a code without rows; other edits leave none.
    void editLeavesARowWhenTheStockChanges_data()
    {
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("newRow");
        // The stock is 20 to begin with. Typing 20 again changes nothing and adds no row, 25 adds
        // one, and a code without any rows gets its first even though the stock stays at 20.
        QTest::newRow("rows, stock kept") << true << "20" << false;
        QTest::newRow("rows, stock changed") << true << "25" << true;
        QTest::newRow("no rows yet") << false << "20" << true;
    }
    void editLeavesARowWhenTheStockChanges()
    {
        QFETCH(bool, hasRows);
        QFETCH(QString, quantity);
        QFETCH(bool, newRow);
        const ProductsModel p = product(1, 1001, "Tea", 20.0);
        seed(*products(), {p});
        if (hasRows) {
            ProductLedgerModel opening;
            opening.sno = 1;
            opening.item_code = 1001;
            // The opening row agrees with the product's stock of 20, so the ledger and the stock
            // match before the edit.
            opening.available_quantity = opening.remaining_quantity = 20;
            opening.server_id = QStringLiteral("led-1");
            opening.branchId = 7;
            QVERIFY(ledger()->addItem(opening));
        }
        const int before = int(ledgerRows().size());
        ProductFormDialog d(p, host.get());
        show(d);
        type(d.form()->field(F::Quantity), quantity);
        // The name changes in every case, which shows that an edit of other fields is stored
        // without adding a ledger row.
        type(d.form()->field(F::Name), "Black Tea");
        QVERIFY(d.save());
        QCOMPARE(sql::scalar("SELECT item_name FROM products WHERE id = 1").toString(), QStringLiteral("Black Tea"));
        QCOMPARE(sql::scalar("SELECT quantity FROM products WHERE id = 1").toDouble(), quantity.toDouble());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 1);
        const QList<sql::Row> rows = ledgerRows();
        // Counted against the rows there were before: 1 or 0, depending on whether an opening row
        // was written.
        QCOMPARE(int(rows.size()), before + (newRow ? 1 : 0));
        if (newRow) {
            // The description uses the new name, followed by the brand and a mark for an edit. The
            // remaining quantity is the stock after the edit, not the difference.
            QCOMPARE(rows.last().value("description").toString(), QStringLiteral("Black Tea (Acme) - Updated"));
            QCOMPARE(rows.last().value("remaining_quantity").toDouble(), quantity.toDouble());
        }
        QCOMPARE(toasts(host.get()), QStringList({"Product Updated"}));
    }

    void aFailedWriteStoresNothingAndKeepsTheDialog()
    {
        // Only the ledger's insert is refused, so the product's own insert would succeed alone.
        // That is the case in which a missing transaction would leave a product without its
        // opening row.
        refuseInserts("product_ledger");
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        fill(d, {{F::Name, "Tea"}, {F::Quantity, "3"}});
        QVERIFY(!d.save());
        QVERIFY(d.isVisible());
        QVERIFY2(d.saveError().contains("refused"), qPrintable(d.saveError()));
        QCOMPARE(d.form()->text(F::Name), QStringLiteral("Tea"));
        // Both or neither: the product went back with its ledger row.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
        // The product list is checked apart from the table, with a wait, because it may take a
        // moment to drop the row that was undone.
        QTRY_VERIFY(listed().isEmpty());
        QCOMPARE(toasts(host.get()), QStringList());

        // The same dialog must work once the cause is gone, so a failed save may leave neither an
        // open transaction nor a flag that blocks the next try.
        sql::exec("DROP TRIGGER refuse");
        QVERIFY(d.save());
        QVERIFY(!d.save()); // one dialog, one product
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 1);
        QCOMPARE(ledgerRows().size(), 1);
    }

    void generateBarcodeShowsTheStoredProduct()
    {
        ProductsModel p = product(1, 1001, "Tea");
        seed(*products(), {p});
        ProductFormDialog d(p, host.get());
        show(d);
        // Typed but not saved. The label must carry the stored name, or it would not match the
        // product at the till.
        type(d.form()->field(F::Name), "Changed");
        QTest::mouseClick(d.barcodeButton(), Qt::LeftButton);
        auto* labels = openDialog<BarcodePrintDialog>(&d);
        QVERIFY(labels);
        QCOMPARE(labels->property("code").toString(), QStringLiteral("1001"));
        QCOMPARE(labels->property("productName").toString(), QStringLiteral("Tea"));
        // The price on the label is the sale price.
        QCOMPARE(labels->property("price").toString(), QStringLiteral("120.0"));
        QVERIFY(d.isVisible());
        labels->close();
    }

    void unitSuggestionsAndFreeText()
    {
        UnitController* units = Registry::find<UnitController>();
        for (const char* name : {"kg", "Kgs", "pcs"}) {
            UnitModel u;
            u.id = UniqueIdGenerator::generate();
            u.branchId = 7;
            u.unit_name = QString::fromLatin1(name);
            QVERIFY(units->addUnit(u));
        }
        // The search text sits in the shared controller, so one left by another page would hide
        // units here. The form has to clear it on opening, and all three units are suggested.
        units->setSearchQuery(QStringLiteral("pcs")); // left over from elsewhere
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        // "Kgs" stands before "kg" although it was added later; this fits an order by character
        // code, where capitals come first.
        QCOMPARE(d.form()->unitSuggestions(), QStringList({"Kgs", "kg", "pcs"}));
        QLineEdit* unit = d.form()->field(F::Unit);
        unit->setFocus();
        QTest::keyClicks(unit, "K");
        // A capital K finds "kg" as well, so matching ignores case. The typed text becomes the
        // controller's search, which is how the list gets narrower.
        QCOMPARE(d.form()->unitSuggestions(), QStringList({"Kgs", "kg"}));
        QCOMPARE(units->searchQuery(), QStringLiteral("K"));
        // Enter takes the highlighted suggestion and moves on to the save button.
        QAbstractItemView* popup = d.form()->unitPopup();
        QVERIFY(popup && popup->isVisible());
        // Rows count from 0, so row 1 is the second suggestion, "kg". Taking the second shows that
        // Enter uses the highlighted row and not simply the first.
        popup->setCurrentIndex(popup->model()->index(1, 0));
        pressEnter(popup);
        QCOMPARE(unit->text(), QStringLiteral("kg"));
        QCOMPARE(d.form()->selectedUnit()->unit_name, QStringLiteral("kg"));
        QCOMPARE(QApplication::focusWidget(), d.saveButton());

        // A unit that is not in the list is allowed. It has no suggestion and no chosen unit, but
        // its text is stored with the product.
        type(unit, "crate");
        QCOMPARE(d.form()->unitSuggestions(), QStringList()); // emptied on the way: nothing chosen any more
        type(d.form()->field(F::Name), "Eggs");
        QVERIFY(d.save());
        QCOMPARE(sql::scalar("SELECT unit FROM products").toString(), QStringLiteral("crate"));

        // Editing shows the product's unit, chosen, whether or not it is still a unit.
        const ProductsModel stored = listed().first();
        // Two copies of one product, one with a unit from the list and one with "crate". Both show
        // their unit as text, but only the first has a unit chosen.
        ProductsModel withKg = stored;
        withKg.unit = QStringLiteral("kg");
        ProductFormDialog edit(withKg, host.get());
        QCOMPARE(edit.form()->text(F::Unit), QStringLiteral("kg"));
        QCOMPARE(edit.form()->selectedUnit()->unit_name, QStringLiteral("kg"));
        ProductFormDialog gone(stored, host.get());
        QCOMPARE(gone.form()->text(F::Unit), QStringLiteral("crate"));
        QVERIFY(!gone.form()->selectedUnit());
    }

    void quickAddCallsBackOnceAfterASave()
    {
        int calls = 0;
        ProductsModel handed;
        // The callback keeps a copy of the product and counts its calls, so both what is handed
        // over and how often can be checked after the save.
        AddProductDialog d(QStringLiteral("Green tea"), [&](const ProductsModel& p) { ++calls; handed = p; }, host.get());
        show(d);
        QCOMPARE(d.windowTitle(), QStringLiteral("Add New Product"));
        QCOMPARE(d.form()->text(F::Name), QStringLiteral("Green tea"));
        // The empty purchase price counts as 0 for the margin, so 80 - 0 = 80.00, yet it is stored
        // as NULL and not as 0.
        fill(d, {{F::ItemCode, ""}, {F::PurchasePrice, ""}, {F::SalePrice, "80"}});
        QCOMPARE(d.form()->text(F::Margin), QStringLiteral("80.00"));
        QVERIFY(d.save());
        // A second save on the same dialog is turned away, so a double click can neither store the
        // product twice nor call back twice.
        QVERIFY(!d.save());
        QCOMPARE(calls, 1);
        QVERIFY(!d.isVisible());
        const sql::Row row = sql::queryOne("SELECT * FROM products");
        QCOMPARE(row.value("item_name").toString(), QStringLiteral("Green tea"));
        QCOMPARE(row.value("id").toLongLong(), handed.id.value_or(0)); // the product handed over is the one stored
        // Here an emptied code is not replaced by a generated one as in the product form; it reads
        // back as 0.
        QCOMPARE(row.value("item_code").toLongLong(), 0);
        QVERIFY(row.value("p_price").isNull());
        QCOMPARE(row.value("margin").toDouble(), 80.0);
        // The opening stock is explained in the ledger, as from the product form.
        QCOMPARE(ledgerRows().size(), 1);
        QCOMPARE(toasts(host.get()), QStringList({"Product Added"}));
        QCOMPARE(listed().size(), 1);
    }

    void quickAddStoresBothOrNeither()
    {
        int calls = 0;
        AddProductDialog d(QStringLiteral("Rice"), [&](const ProductsModel&) { ++calls; }, host.get());
        show(d);
        // The ledger refuses its row, so the product must go back too. The callback may not run
        // either, or the caller would go on with a product that does not exist.
        refuseInserts("product_ledger");
        QVERIFY(!d.save());
        QVERIFY(d.isVisible());
        QCOMPARE(calls, 0);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // The tills price "kg", "g" and "gm" products per kilogram; the form says so.
    void weighedUnitsSayPricesArePerKilogram_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("noted");
        QTest::newRow("kg") << "kg" << true;
        QTest::newRow("g") << "g" << true;
        // In capitals, to show that the unit is compared without regard to case.
        QTest::newRow("GM") << "GM" << true;
        QTest::newRow("pcs") << "pcs" << false;
    }
    void weighedUnitsSayPricesArePerKilogram()
    {
        QFETCH(QString, unit);
        QFETCH(bool, noted);
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        auto* note = d.findChild<QLabel*>("perKilogramNote");
        QVERIFY(note && !note->isVisible());
        // The note comes while the unit is typed: the field typed in stays put.
        QCoreApplication::processEvents();
        // Positions are measured relative to the dialog and only after pending events have run, so
        // the first layout is finished and any later shift comes from the note.
        const QPoint unitAt = d.form()->field(F::Unit)->mapTo(&d, QPoint());
        type(d.form()->field(F::Unit), unit);
        QCOMPARE(note->isVisible(), noted);
        TestEnv::settleLayouts();
        QCOMPARE(d.form()->field(F::Unit)->mapTo(&d, QPoint()), unitAt);
        // The wording is fixed and checked for "pcs" too, where the note is hidden: only its
        // visibility changes.
        QCOMPARE(note->text(), QStringLiteral("Prices of kg, g and gm products are per kilogram"));
    }

    // The per-kilogram hint and the messages appear above the buttons without
    // moving them: a click aimed at Save lands on Save.
    void buttonsStayWhileHintsAndMessagesAppear()
    {
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        QCoreApplication::processEvents();
        const QPoint save = d.saveButton()->mapTo(&d, QPoint());
        const QPoint cancel = d.cancelButton()->mapTo(&d, QPoint());
        type(d.form()->field(F::Unit), "kg");
        // The alert is not a number and the name was never typed, so one save brings up two
        // messages while the unit already shows the hint. That is the most crowded the form gets
        // in this test.
        type(d.form()->field(F::LowAlert), "abc");
        QVERIFY(!d.save());
        QVERIFY(!d.form()->error(F::Name).isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(d.saveButton()->mapTo(&d, QPoint()), save);
        QCOMPARE(d.cancelButton()->mapTo(&d, QPoint()), cancel);
        QVERIFY(d.saveButton()->isVisible());
    }

    // A message under a field comes and goes without moving the fields below
    // it: a click aimed at Quantity lands on Quantity.
    void fieldsStayWhileAMessageComesAndGoes()
    {
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        type(d.form()->field(F::Name), QStringLiteral("Tea"));
        TestEnv::settleLayouts();
        QLineEdit* quantity = d.form()->field(F::Quantity);
        const QPoint at = quantity->mapTo(&d, QPoint());
        // This field comes before Quantity, so if its message took up new room, Quantity would be
        // pushed down.
        type(d.form()->field(F::PurchasePrice), QStringLiteral("abc"));
        QVERIFY(!d.save());
        QVERIFY(!d.form()->error(F::PurchasePrice).isEmpty());
        TestEnv::settleLayouts();
        QCOMPARE(quantity->mapTo(&d, QPoint()), at);
        // Where Quantity was before the message came.
        const QPoint aimed = at + quantity->rect().center();
        // The click goes to whichever widget lies under the point, not straight to Quantity. A
        // shifted layout would then send it elsewhere and the focus check would fail.
        QWidget* hit = d.childAt(aimed);
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&d, aimed));
        QCOMPARE(QApplication::focusWidget(), quantity);
        // The message going away is checked as well: giving its room back would move the fields
        // just as adding it would.
        type(d.form()->field(F::PurchasePrice), QStringLiteral("12"));
        QCOMPARE(d.form()->error(F::PurchasePrice), QString());
        TestEnv::settleLayouts();
        QCOMPARE(quantity->mapTo(&d, QPoint()), at);
    }

    // A text longer than the invoices have room for is refused under its
    // field; the controller refuses it from any caller.
    void longTextsAreRefused()
    {
        const QString tooLong = QStringLiteral("%1 is too long: at most %2 characters");
        // One character over the limit for the name and the unit, while the brand below has
        // exactly the limit and must pass.
        const QString past(TextBounds::name + 1, QLatin1Char('n'));
        ProductFormDialog d(std::nullopt, host.get());
        show(d);
        d.form()->field(F::Name)->setText(past);
        d.form()->field(F::Brand)->setText(QString(TextBounds::name, QLatin1Char('b')));
        d.form()->field(F::Unit)->setText(past);
        QVERIFY(!d.save());
        QCOMPARE(d.form()->error(F::Name), tooLong.arg("Product Name").arg(TextBounds::name));
        QCOMPARE(d.form()->error(F::Brand), "");
        QCOMPARE(d.form()->error(F::Unit), tooLong.arg("Unit").arg(TextBounds::name));
        QVERIFY(d.isVisible());
        // Goes past the form and calls the controller directly. The refusal has the same wording,
        // so the rule also holds for products that do not come from a dialog.
        const Outcome added = products()->addProduct(product(1, 1, past));
        QCOMPARE(added.error(), tooLong.arg("Product Name").arg(TextBounds::name));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    void quickAddRunsNothingWhenNothingWasStored()
    {
        int calls = 0;
        {
            // The inner block destroys the dialog before the calls are counted, so a callback made
            // while closing or being destroyed would be noticed too.
            AddProductDialog d(QString(), [&](const ProductsModel&) { ++calls; }, host.get());
            show(d);
            QVERIFY(!d.save());
            QCOMPARE(d.form()->error(F::Name), QStringLiteral("Required"));
            // Now the product's own insert is refused, after the earlier try was stopped by the
            // empty name. That covers both ways of storing nothing: a failed check and a failed
            // write.
            refuseInserts("products");
            type(d.form()->field(F::Name), "Milk");
            QVERIFY(!d.save());
            QVERIFY(d.isVisible());
            QVERIFY(!d.saveError().isEmpty());
            QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(calls, 0);
        QCOMPARE(toasts(host.get()), QStringList());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }
};

// As the class is declared in this .cpp, the moc output has to be included below it for its
// signals and slots to exist.
DIRU_TEST_MAIN(TestProductForm)
#include "tst_productform.moc"
