/*
 * Drives UnitsScreen with mouse and key events and checks what the user would see, meaning toasts,
 * dialog texts and the name of the body shown, together with the rows in the units table. Seeding
 * goes through the registered UnitController rather than plain SQL, and has to happen before the
 * screen is opened in these tests. Canned dialog answers are global state, which is why they are
 * cleared both before and after each test.
 */
#include "ProductsUiFixtures.h"

#include "core/Ids.h"
#include "products/UnitController.h"
#include "widgets/ItemViews.h"
#include "products/ui/UnitsScreen.h"
#include "widgets/ScreenTable.h"
#include "widgets/Dialogs.h"

#include <QLabel>
#include <QPushButton>

using namespace fixtures;
using namespace uifixtures;

// The units page: the unit dialog (add, rename), deletion after a question,
// the search, and the view keys.
class TestUnitsScreen : public QObject {
    Q_OBJECT

    TestSyncServer server;

    static UnitController* units() { return Registry::find<UnitController>(); }
    // A failed add only prints a warning and the id is returned all the same, so the failure
    // surfaces in the caller's own checks.
    static qint64 addUnit(const QString& name)
    {
        UnitModel u;
        u.id = UniqueIdGenerator::generate();
        u.branchId = 7;
        u.unit_name = name;
        if (!units()->addUnit(u))
            qWarning("unit not added");
        return u.id;
    }
    static std::unique_ptr<UnitsScreen> openScreen() { return shownPage<UnitsScreen>(); }
    // Deleted rows are included, so a test can tell a flagged unit from one that was removed. The
    // order is by name, not by time of adding.
    static QList<QVariantList> rows()
    {
        QList<QVariantList> out;
        for (const sql::Row& r : sql::query("SELECT id, unit_name, is_deleted FROM units ORDER BY unit_name"))
            out << QVariantList{r.value("id"), r.value("unit_name"), r.value("is_deleted")};
        return out;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshShop(server);
        Dialogs::clearTestAnswers();
    }
    // Runs after a failed test as well, so an answer left unused can't reply to a question in the
    // next one.
    void cleanup() { Dialogs::clearTestAnswers(); }

    void registeredAtItsIndex()
    {
        // The caller owns the page that create returns, hence the unique_ptr.
        std::unique_ptr<QWidget> page(ScreenTable::create(ScreenTable::Units));
        QVERIFY(qobject_cast<UnitsScreen*>(page.get()));
    }

    void addChecksTrimsAndSaves()
    {
        auto screen = openScreen();
        QCOMPARE(screen->bodyShown(), QStringLiteral("empty"));
        QCOMPARE(screen->findChild<QLabel*>("emptyHint")->text(), QStringLiteral("Click the + button to add your first Unit"));
        QTest::mouseClick(screen->findChild<QPushButton*>("addUnitButton"), Qt::LeftButton);
        auto* dialog = openDialog<UnitDialog>(screen.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add New Unit"));
        QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Unit"));
        // An empty name makes save return false, puts the error at the field and keeps the dialog
        // open with nothing stored.
        QVERIFY(!dialog->save());
        QCOMPARE(dialog->nameError(), QStringLiteral("Required"));
        QVERIFY(dialog->isVisible());
        // The spaces around the name are there to be trimmed: the stored row must read "Box".
        type(dialog->nameField(), "  Box  ");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows().at(0).at(1).toString(), QStringLiteral("Box"));
        QCOMPARE(toasts(screen.get()), QStringList({"Unit added successfully"}));
        // The row and the toast are checked at once, but the switch from "empty" to "table" may
        // need the event loop, so it is waited for.
        QTRY_COMPARE(screen->bodyShown(), QStringLiteral("table"));
        QCOMPARE(screen->model()->index(0, UnitTableModel::Business).data().toString(), QStringLiteral("Business 7"));
    }

    void renameKeepsTheUnit()
    {
        const qint64 id = addUnit("kg");
        auto screen = openScreen();
        // Item views take their mouse events on the viewport, and visualRect is in viewport
        // coordinates, so the click must go there and not to the table itself.
        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {},
                          screen->table()->visualRect(screen->model()->index(0, UnitTableModel::Name)).center());
        auto* dialog = openDialog<UnitDialog>(screen.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Update Unit"));
        QCOMPARE(dialog->nameField()->text(), QStringLiteral("kg"));
        // type replaces what the field held: "kg" becomes "Kilogram", not "kgKilogram".
        type(dialog->nameField(), "Kilogram");
        QVERIFY(dialog->save());
        // The unchanged id and the single row show that the unit was renamed in place, not added
        // anew.
        QCOMPARE(rows(), QList<QVariantList>({{id, "Kilogram", 0}}));
        QCOMPARE(toasts(screen.get()), QStringList({"Unit updated successfully"}));
    }

    void deleteAsksFirst()
    {
        const qint64 id = addUnit("Box");
        auto screen = openScreen();
        // Answers no until told otherwise and records the title and text of the question, so the
        // first click must leave the unit alone.
        ConfirmAnswers confirm;
        const QRect cell = screen->table()->visualRect(screen->model()->index(0, UnitTableModel::Actions));
        // The icon rectangles come from the delegate's own layout, including the layout direction,
        // so the click follows the bin if the cell is mirrored. Index 1 is the second of the two
        // icons.
        const QPoint bin = ActionDelegate::endIcons(cell, 2, 36, 4, screen->layoutDirection()).at(1).center();
        QTest::mouseClick(screen->table()->viewport(), Qt::LeftButton, {}, bin);
        // U+2068 and U+2069 isolate the name, so a unit written right to left can't reorder the
        // sentence around it.
        QTRY_COMPARE(confirm.asked, QStringList({"Delete Unit", "Are you sure you want to delete \"\u2068Box\u2069\"? This action cannot be undone."}));
        QCOMPARE(rows(), QList<QVariantList>({{id, "Box", 0}}));
        QCOMPARE(toasts(screen.get()), QStringList());

        confirm.answer = true;
        screen->triggerAction(0, UnitsScreen::Delete);
        // The row stays with its flag set to 1, and the screen then counts as empty.
        QCOMPARE(rows(), QList<QVariantList>({{id, "Box", 1}}));
        QCOMPARE(toasts(screen.get()), QStringList({"Unit deleted"}));
        QTRY_COMPARE(screen->bodyShown(), QStringLiteral("empty"));
    }

    void searchNarrowsAndANewVisitStartsUnfiltered()
    {
        for (const char* name : {"kg", "Kgs", "pcs"})
            addUnit(QString::fromLatin1(name));
        {
            // The inner block destroys this screen, search text and all, before the second one is
            // opened.
            auto screen = openScreen();
            QCOMPARE(screen->model()->rowCount(), 3);
            QTest::keyClicks(screen->searchField(), "KG");
            QTRY_COMPARE(screen->model()->rowCount(), 2);
            type(screen->searchField(), "box");
            QTRY_COMPARE(screen->bodyShown(), QStringLiteral("empty"));
            // A search without a match has its own text, unlike the hint that a shop without units
            // gets.
            QCOMPARE(screen->findChild<QLabel*>("emptyLine")->text(), QStringLiteral("No Units Found"));
        }
        auto again = openScreen();
        QCOMPARE(again->searchField()->text(), QString());
        QCOMPARE(again->model()->rowCount(), 3);
    }

    void viewKeysSwitch()
    {
        addUnit("kg");
        auto screen = openScreen();
        QVERIFY(!screen->isGridView());
        // The key is sent to the search field, so the shortcut has to work while the user is
        // typing there.
        QTest::keyClick(screen->searchField(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(screen->isGridView());
        QCOMPARE(screen->bodyShown(), QStringLiteral("grid"));
        // A plain "l" is text for the field; only with Ctrl does it switch the view.
        QTest::keyClicks(screen->searchField(), "l");
        QVERIFY(screen->isGridView());
        QTest::keyClick(screen.get(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(screen->bodyShown(), QStringLiteral("table"));
    }

    void datesReadAsMonthDayYear_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // At 10:11 UTC a shift of -10 to +13 hours stays within 7 March, so converting to local
        // time gives the same date there.
        QTest::newRow("utc") << "2025-03-07T10:11:12.000Z" << "Mar 07, 2025";
        // No zone suffix and six fraction digits must still parse, and one second before midnight
        // must not roll over to 2025.
        QTest::newRow("local") << "2024-12-31T23:59:59.123456" << "Dec 31, 2024";
        // Text that can't be parsed is shown as it is, so the user still sees what was stored; an
        // empty value becomes a dash.
        QTest::newRow("unreadable") << "yesterday" << "yesterday";
        QTest::newRow("empty") << "" << "-";
    }
    void datesReadAsMonthDayYear()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(UnitTableModel::dateText(stored), shown);
    }
};

DIRU_TEST_MAIN(TestUnitsScreen)
#include "tst_unitsscreen.moc"
