/*
 * Runs the business settings page and the settings page against a real local database and checks
 * what the user sees and what gets stored. A test builds a page, finds its widgets by object name,
 * types, clicks or picks values, then reads back field errors, print values or the shop_details
 * row. Pages, tests and saves share the session user, the registered controller and the database,
 * so a test that needs a signed-in user or a stored record sets it up before it builds the page.
 * File dialogs are answered by callbacks set before the action that opens them.
 */
#include "InLanguage.h"
#include "TestEnv.h"

#include "i18n/I18n.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/WithReason.h"
#include "core/Wording.h"
#include "core/database/OfflineDB.h"
#include "core/TextRuns.h"
#include "documents/BarcodePreview.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "settings/ShopDetailsController.h"
#include "shell/LanguageScreen.h"
#include "widgets/SyncStatusWidget.h"
#include "settings/ui/SettingsScreen.h"
#include "settings/ui/ShopSettingsScreen.h"
#include "users/ui/UsersScreen.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QToolButton>

#include <sqlite3.h>

// The business settings page and the settings page, driven as a user would.
class TestSettingsScreens : public QObject {
    Q_OBJECT

    template <class W>
    static W* field(QWidget& page, const char* name)
    {
        // Object names are the contract between the pages and these tests: renaming a widget
        // breaks the lookup. A missing one ends the whole run through qFatal, because QVERIFY
        // returns without a value and so can't be used in a helper that returns a pointer.
        W* w = page.findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no field %s", name);
        return w;
    }
    // Fills the required fields that start empty. sampleText is left out because it opens with a
    // default, so a test that clears it must refill it itself.
    static void fillRequired(ShopSettingsScreen& page)
    {
        field<QLineEdit>(page, "businessName")->setText("Dukan Store");
        field<QLineEdit>(page, "phone")->setText("0300-1234567");
        field<QLineEdit>(page, "currency")->setText("AFN");
        field<QPlainTextEdit>(page, "address")->setPlainText("Main Bazaar\nPeshawar");
        field<QPlainTextEdit>(page, "purchaseNote")->setPlainText("Thanks");
        field<QPlainTextEdit>(page, "saleNote")->setPlainText("شكرا");
    }
    // Shown, active, and too short for the whole page.
    static bool showShort(QWidget& page)
    {
        // The tests that scroll rely on 500 pixels being too little for the barcode fields, and
        // check that before they go on.
        page.resize(1200, 500);
        page.show();
        QApplication::setActiveWindow(&page);
        // Focus and key checks need the active window. A timeout gives false, so callers wrap this
        // in QVERIFY.
        return QTest::qWaitForWindowActive(&page);
    }
    // Shown, active, and tall enough for the whole page.
    static bool showTall(QWidget& page)
    {
        // Tall enough that nothing has to scroll, so a click or a measured position doesn't depend
        // on the scroll bar.
        page.resize(1200, 2000);
        page.show();
        QApplication::setActiveWindow(&page);
        return QTest::qWaitForWindowActive(&page);
    }
    // Within the page's scrolling part as it is scrolled now.
    static bool shownWhole(QWidget& page, QWidget* w)
    {
        // Decides by geometry, since isVisible() stays true for a widget that is merely scrolled
        // out of sight.
        auto* area = page.findChild<QScrollArea*>();
        if (!area->widget()->isAncestorOf(w))
            return w->isVisible(); // the page's own buttons, below the scrolling part
        // The position is taken relative to the viewport, so it changes with scrolling. The whole
        // rectangle must fit: in a viewport 400 high, a field 30 high at y = 380 reaches y = 409
        // and doesn't count as shown.
        const QRect shown(w->mapTo(area->viewport(), QPoint()), w->size());
        return area->viewport()->rect().contains(shown);
    }
    static void choose(QWidget& page, const char* name, const QString& value)
    {
        QComboBox* box = field<QComboBox>(page, name);
        // Picks by the item's data, not its caption, so it works in whatever language the page
        // shows. A value the box doesn't have gives index -1, which leaves nothing chosen.
        box->setCurrentIndex(box->findData(value));
    }
    // Puts a user of branch 7 in the shared session. savesThePageValues expects that same 7 in the
    // stored row, so change both together.
    static void signIn()
    {
        SessionUser u;
        u.id = 1;
        u.branchId = 7;
        Session::instance().setCurrent(u);
    }
    // The same controller that the pages use: a record loaded or a logo set through it before a
    // page is built shows up in that page.
    static ShopDetailsController* controller() { return Registry::find<ShopDetailsController>(); }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        // A new database for each test lets the row counts of 0 and 1 below hold in whatever order
        // the tests run.
        TestEnv::freshDatabase();
        Printing::useNoPrinterForTests();
        Dialogs::clearTestAnswers();
    }
    void cleanup()
    {
        // Qt Test runs this after a failed test too. The answers capture locals of the test by
        // reference, so they must not outlive it and be called from the next one.
        Dialogs::clearTestAnswers();
        Printing::clearTestHooks();
    }

    void emptyPageNeedsEveryRequiredField()
    {
        signIn();
        ShopSettingsScreen page;
        QVERIFY(field<QLineEdit>(page, "businessName")->text().isEmpty());
        QVERIFY(field<QPlainTextEdit>(page, "saleNote")->toPlainText().isEmpty());
        QCOMPARE(field<QLineEdit>(page, "sampleText")->text(), QStringLiteral("123456"));
        // Has a default, so it must be emptied by hand before it can be reported as missing.
        field<QLineEdit>(page, "sampleText")->clear();
        // A refused save returns false, marks the missing fields together rather than stopping at
        // the first, and writes no row.
        QVERIFY(!page.saveAll());
        for (const char* name : {"businessName", "phone", "currency", "address", "purchaseNote", "saleNote", "sampleText"})
            QCOMPARE(page.fieldError(QString::fromLatin1(name)), QStringLiteral("This field is required"));
        QCOMPARE(page.fieldError("alertDay"), QString()); // hidden while the alert is off
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
        // Each message goes once its field is filled.
        fillRequired(page);
        field<QLineEdit>(page, "sampleText")->setText("123456");
        // saveAll() isn't called again here, so the messages must go through the edits themselves.
        for (const char* name : {"businessName", "phone", "currency", "address", "purchaseNote", "saleNote", "sampleText"})
            QCOMPARE(page.fieldError(QString::fromLatin1(name)), QString());
    }

    // A click on a field's caption puts the caret in that field.
    void captionClickTypesIntoItsField_data()
    {
        // Pairs the English caption as shown with the object name of the field it belongs to. The
        // rows cover both plain line edits and the multi-line address.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("field");
        QTest::newRow("Business Name") << "Business Name" << "businessName";
        QTest::newRow("Phone Number") << "Phone Number" << "phone";
        QTest::newRow("Currency") << "Currency" << "currency";
        QTest::newRow("Address") << "Address" << "address";
        QTest::newRow("Width (px)") << "Width (px)" << "barcodeWidth";
        QTest::newRow("Sample Text") << "Sample Text" << "sampleText";
    }
    void captionClickTypesIntoItsField()
    {
        // The fetched name hides the field() helper inside this function, which is why the widget
        // is looked up with findChild below.
        QFETCH(QString, caption);
        QFETCH(QString, field);
        signIn();
        ShopSettingsScreen page;
        QVERIFY(showTall(page));
        // Found by its exact text. If two labels carried the same caption the later one would be
        // clicked.
        QLabel* label = nullptr;
        for (QLabel* l : page.findChildren<QLabel*>())
            if (l->text() == caption)
                label = l;
        QVERIFY(label && label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QWidget* typed = page.findChild<QWidget*>(field);
        QCOMPARE(QApplication::focusWidget(), typed);
        // Number fields open with a default: without this, "42" typed into the width would be
        // mixed with the 260 already there.
        if (auto* line = qobject_cast<QLineEdit*>(typed))
            line->clear();
        // Sent to whatever has the focus, not to the expected field, so the text arrives there
        // just when the click really moved the caret.
        QTest::keyClicks(QApplication::focusWidget(), "42");
        const QString got = qobject_cast<QLineEdit*>(typed) ? qobject_cast<QLineEdit*>(typed)->text()
                                                            : qobject_cast<QPlainTextEdit*>(typed)->toPlainText();
        QCOMPARE(got, QStringLiteral("42"));
    }

    // A message under a field comes and goes without moving the fields below it.
    void aMessageMovesNoFieldBelowIt()
    {
        signIn();
        ShopSettingsScreen page;
        QVERIFY(showTall(page));
        fillRequired(page);
        // Layouts are worked out later than the change that causes them, so positions are read
        // after they settle, here and after each change below.
        TestEnv::settleLayouts();
        QWidget* content = page.findChild<QScrollArea*>()->widget();
        QWidget* below[] = {field<QLineEdit>(page, "phone"), field<QPlainTextEdit>(page, "address")};
        // Measured within the scrolled content, not the window: a refused save may scroll to its
        // field, and that must not count as a field moving.
        QList<QPoint> at;
        for (QWidget* w : below)
            at << w->mapTo(content, QPoint());
        auto* name = field<QLineEdit>(page, "businessName");
        // One field is emptied after the rest were filled, so the refused save has a single
        // message, above the two fields being watched.
        name->clear();
        QVERIFY(!page.saveAll());
        QCOMPARE(page.fieldError("businessName"), QStringLiteral("This field is required"));
        TestEnv::settleLayouts();
        for (int i = 0; i < at.size(); ++i)
            QCOMPARE(below[i]->mapTo(content, QPoint()), at[i]);
        // Filling the field takes the message away without another save. The space it used has to
        // stay, or the fields below would jump up.
        name->setText("Dukan Store");
        QCOMPARE(page.fieldError("businessName"), QString());
        TestEnv::settleLayouts();
        for (int i = 0; i < at.size(); ++i)
            QCOMPARE(below[i]->mapTo(content, QPoint()), at[i]);
    }

    // The message of a refused save may be below the fold: its field is
    // brought into view with the keys in it.
    void aRefusedSaveShowsItsField()
    {
        signIn();
        ShopSettingsScreen page;
        QVERIFY(showShort(page));
        fillRequired(page);
        // Everything else is filled, so this field, far down the page, is the one the save must
        // lead to.
        field<QLineEdit>(page, "sampleText")->clear();
        auto* sample = field<QLineEdit>(page, "sampleText");
        // Without this check the test could pass on a page where the field was in view from the
        // start.
        QVERIFY(!shownWhole(page, sample));
        QTest::mouseClick(field<QPushButton>(page, "saveAll"), Qt::LeftButton);
        QCOMPARE(page.fieldError("sampleText"), QStringLiteral("This field is required"));
        QCOMPARE(QApplication::focusWidget(), sample);
        QVERIFY(shownWhole(page, sample));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
    }

    // A save refused behind another program's write lock (a database
    // browser with an edit not yet written) says why, in the language
    // chosen, as every refused save does; what was typed stays.
    void aSaveRefusedByTheDatabaseSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ps", "ar"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }

    void aSaveRefusedByTheDatabaseSaysWhy()
    {
        QFETCH(QString, language);
        signIn();
        // Set before the page is built, so that the page and the expected text further down use
        // the same language.
        const InLanguage speaking(language);
        ShopSettingsScreen page;
        fillRequired(page);
        // A second connection opened directly with SQLite, outside the application's own. Naming
        // the "unix" file layer avoids whichever one is registered as the default, and ties this
        // test to Unix-like systems.
        sqlite3* other = nullptr; // through SQLite's own files: another program's connection
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(OfflineDB::_getDatabasePath()).constData(), &other,
                                 SQLITE_OPEN_READWRITE, "unix"),
                 SQLITE_OK);
        // A failed check returns from the test early. Closing the connection then also rolls back
        // its open transaction, so the lock doesn't stay behind.
        const auto letGo = qScopeGuard([other] { sqlite3_close(other); });
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write and
        // leave the save free to succeed.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        QVERIFY(!page.saveAll());
        QCOMPARE(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        // The notification is a child widget of the page, and the last one in the list is the
        // newest. Its text is read from the "message" property.
        const QList<QWidget*> shown = page.findChildren<QWidget*>(QStringLiteral("notification"));
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last()->property("message").toString(),
                 withReason(tk("business_settings_not_saved"), Wording::text("db_reason_another_program_writes")));
        QCOMPARE(field<QLineEdit>(page, "businessName")->text(), QStringLiteral("Dukan Store"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 0);
    }

    // Enter walks the business details to "Save All Settings" and saves
    // there; Shift+Enter is a new line of the address. The barcode fields
    // start below the fold, and each is brought into view as Enter reaches it.
    void enterWalksToSave()
    {
        signIn();
        ShopSettingsScreen page;
        QVERIFY(showShort(page));
        const auto inView = [&page](QWidget* w) { return shownWhole(page, w); };
        // Makes sure the walk has something to scroll to, or the checks in the loop below would
        // prove nothing.
        QVERIFY(!inView(page.findChild<QWidget*>("barcodeTextSize")));
        // Filled beforehand because Enter goes from the address straight to the barcode fields and
        // passes the notes by, while the save still requires them.
        field<QPlainTextEdit>(page, "purchaseNote")->setPlainText("Thanks");
        field<QPlainTextEdit>(page, "saleNote")->setPlainText("Thanks");
        field<QLineEdit>(page, "businessName")->setFocus();
        // No field is named here: the order of the texts is the order Enter must follow, name,
        // phone, then currency. A wrong step puts a text in the wrong field, and the focus check
        // after the loop or the stored name shows it.
        for (const char* typed : {"Dukan Store", "0300-1234567", "AFN"}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), field<QPlainTextEdit>(page, "address"));
        QTest::keyClicks(QApplication::focusWidget(), "Main Bazaar");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(QApplication::focusWidget(), "Peshawar");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field<QPlainTextEdit>(page, "address")->toPlainText(), QStringLiteral("Main Bazaar\nPeshawar"));
        // These keep their defaults, so Enter has nothing to do but move on. The focus is checked
        // before the view, as the view check looks at the focused widget.
        for (const char* name : {"barcodeWidth", "barcodeHeight", "barcodeTextSize", "sampleText"}) {
            QCOMPARE(QApplication::focusWidget(), page.findChild<QWidget*>(name));
            QVERIFY2(inView(QApplication::focusWidget()), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Enter in the last field stops on the button. It takes one more Enter to save, which the
        // stored row then confirms.
        QCOMPARE(QApplication::focusWidget(), field<QPushButton>(page, "saveAll"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sql::scalar("SELECT shop_name FROM shop_details").toString(), QStringLiteral("Dukan Store"));
        QCOMPARE(sql::scalar("SELECT shop_address FROM shop_details").toString(), QStringLiteral("Main Bazaar\nPeshawar"));
    }

    void savesThePageValues()
    {
        signIn();
        ShopSettingsScreen page;
        fillRequired(page);
        choose(page, "printerType", "a4");
        choose(page, "a4Layout", "compact");
        choose(page, "saleNoteSide", "right");
        choose(page, "barcodeType", "code39");
        field<QCheckBox>(page, "showText")->setChecked(true);
        // The alert day is checked just while this is on. It is switched on first so that the 40
        // below is refused rather than ignored.
        field<QCheckBox>(page, "salaryAlert")->setChecked(true);
        // Just outside the allowed range of 1 to 31. After the refusal, correcting this one field
        // to 25 must be enough for the save to go through.
        field<QLineEdit>(page, "alertDay")->setText("40");
        QVERIFY(!page.saveAll());
        QCOMPARE(page.fieldError("alertDay"), QStringLiteral("Enter valid day (1-31)"));
        field<QLineEdit>(page, "alertDay")->setText("25");
        QVERIFY(page.saveAll());
        QVERIFY(!page.isBusy());

        // Read straight from the table, not through the controller, so the test sees what was
        // written and not what is held in memory.
        const sql::Row row = sql::queryOne("SELECT * FROM shop_details");
        QCOMPARE(row.value("shop_name").toString(), QStringLiteral("Dukan Store"));
        QCOMPARE(row.value("shop_currency").toString(), QStringLiteral("AFN"));
        QCOMPARE(row.value("branchId").toLongLong(), 7);
        QCOMPARE(row.value("default_printer_type").toString(), QStringLiteral("a4"));
        QCOMPARE(row.value("thermal_printer_size").toString(), QStringLiteral("80mm")); // kept while hidden
        QCOMPARE(row.value("a4_printer_size").toString(), QStringLiteral("compact"));
        QCOMPARE(row.value("sale_note_side").toString(), QStringLiteral("right"));
        QCOMPARE(row.value("barcode_type").toString(), QStringLiteral("code39"));
        QCOMPARE(row.value("barcode_show_text").toInt(), 1);
        QCOMPARE(row.value("salary_alert_day").toInt(), 25);
        // A local save marks the row as still to be sent.
        QCOMPARE(row.value("sync_status").toString(), QStringLiteral("pending"));

        // the page opened again shows the record; a second save keeps its identity
        ShopSettingsScreen again;
        QCOMPARE(field<QLineEdit>(again, "businessName")->text(), QStringLiteral("Dukan Store"));
        QCOMPARE(field<QComboBox>(again, "a4Layout")->currentData().toString(), QStringLiteral("compact"));
        // Changing one value and saving must update the row in place: still one row, with the
        // server_id it was first given.
        field<QLineEdit>(again, "phone")->setText("0311-7654321");
        QVERIFY(again.saveAll());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM shop_details").toInt(), 1);
        QCOMPARE(sql::scalar("SELECT server_id FROM shop_details"), row.value("server_id"));
        QCOMPARE(sql::scalar("SELECT shop_phone FROM shop_details").toString(), QStringLiteral("0311-7654321"));
    }

    void storedEmptyNotesOpenAsTheDefaultTexts()
    {
        // One note is an empty string and the other NULL, since a stored record may hold either.
        // Both must open as the default text.
        sql::exec("INSERT INTO shop_details (id, branchId, server_id, shop_name, purchase_invoice_note, sale_invoice_note, "
                  "salary_alert_day, barcode_type) VALUES (1, 7, 's', 'Dukan', '', NULL, 5, 'ITF-14')");
        // The row was written without the controller knowing, so it has to load it before the page
        // is built.
        controller()->loadShopDetails();
        ShopSettingsScreen page;
        QVERIFY(field<QPlainTextEdit>(page, "purchaseNote")->toPlainText().startsWith("Thank you for your purchase!"));
        QVERIFY(field<QPlainTextEdit>(page, "saleNote")->toPlainText().startsWith("شكرا لاختيارك متجرنا!"));
        QCOMPARE(field<QLineEdit>(page, "alertDay")->text(), QStringLiteral("5"));
        // a type the page doesn't offer is kept
        QCOMPARE(field<QComboBox>(page, "barcodeType")->currentData().toString(), QStringLiteral("ITF-14"));
    }

    void numberFieldsFallBackToTheirDefaults()
    {
        ShopSettingsScreen page;
        QLineEdit* width = field<QLineEdit>(page, "barcodeWidth");
        width->setFocus();
        // Selected first so that the typed 300 replaces the default instead of being added to it.
        width->selectAll();
        QTest::keyClicks(width, "300");
        QCOMPARE(page.printValues().barcodeWidth, 300);
        width->selectAll();
        // Emptying the field brings back 260 at once, without a save or a change of focus, so the
        // print values don't drop to nothing.
        QTest::keyClick(width, Qt::Key_Backspace);
        QCOMPARE(width->text(), QStringLiteral("260"));
        QCOMPARE(page.printValues().barcodeWidth, 260);
        // The caption follows the restored width. The height was not touched and still shows its
        // own default of 60.
        QCOMPARE(field<QLabel>(page, "dimensions")->text(), QStringLiteral("Dimensions: 260px × 60px"));
    }

    void printerTypeSwitchesTheSizeChoice()
    {
        ShopSettingsScreen page;
        // The page isn't shown in this test, so isVisible() would be false for both boxes.
        // isVisibleTo() tells whether a box would show if the page did.
        QVERIFY(!field<QComboBox>(page, "thermalSize")->isHidden() && field<QComboBox>(page, "thermalSize")->isVisibleTo(&page));
        choose(page, "printerType", "a4");
        QVERIFY(!field<QComboBox>(page, "thermalSize")->isVisibleTo(&page));
        QVERIFY(field<QComboBox>(page, "a4Layout")->isVisibleTo(&page));
    }

    void previewFollowsTheBarcodeValues()
    {
        ShopSettingsScreen page;
        auto* preview = field<BarcodePreview>(page, "barcodePreview");
        // The default sample text can be encoded, so the preview is valid before anything is
        // typed.
        QVERIFY(preview->encoded().ok);
        field<QLineEdit>(page, "sampleText")->setText("ABC-9");
        QCOMPARE(preview->encoded().text, QStringLiteral("ABC-9"));
        choose(page, "barcodeType", "code39");
        QVERIFY(preview->encoded().ok);
        // The field accepts the text. It is the encoding that fails, and the preview has to report
        // that rather than keep the last good barcode.
        field<QLineEdit>(page, "sampleText")->setText("é");
        QVERIFY(!preview->encoded().ok); // Code 39 has no such character: shown as a message
    }

    void testPrintsSaveWithoutAPrinter_data()
    {
        QTest::addColumn<QString>("printerType");
        QTest::addColumn<QString>("thermalSize");
        // The page width in points as pdfinfo prints it, matched by its first digits: A4 is 210 mm
        // wide, 210 / 25.4 × 72 = 595.3, so "595" matches.
        QTest::addColumn<QString>("expectedWidth");
        QTest::newRow("thermal 58mm") << "thermal" << "58mm" << "162";
        // The thermal size is set here too and must have no effect on an A4 print.
        QTest::newRow("a4") << "a4" << "80mm" << "595";
    }
    void testPrintsSaveWithoutAPrinter()
    {
        QFETCH(QString, printerType);
        QFETCH(QString, thermalSize);
        QFETCH(QString, expectedWidth);
        ShopSettingsScreen page;
        fillRequired(page);
        choose(page, "printerType", printerType);
        choose(page, "thermalSize", thermalSize);
        QStringList saved;
        bool busyWhilePrinting = false;
        Dialogs::Answers a;
        // Called once for each print that asks where to save. The name uses the count before
        // adding, so the barcode goes to print0.pdf and the invoice to print1.pdf. The busy state
        // is noted here because this runs in the middle of printing.
        a.saveFile = [&](const QString&, const QString&) {
            busyWhilePrinting = page.isBusy();
            saved << TestEnv::dir() + QStringLiteral("/print%1.pdf").arg(saved.size());
            return saved.last();
        };
        Dialogs::setTestAnswers(a);
        QTest::mouseClick(field<QPushButton>(page, "testPrintAll"), Qt::LeftButton);
        QCOMPARE(saved.size(), 2); // the barcode, then the invoice
        QVERIFY(busyWhilePrinting);
        QVERIFY(!page.isBusy());
        QProcess info;
        // Needs the pdfinfo tool on the machine. Index 1 is the invoice, the print whose width
        // follows the chosen paper.
        info.start("pdfinfo", {saved.at(1)});
        QVERIFY(info.waitForFinished(30000));
        // The spaces are part of the match and must agree with how pdfinfo lines up its output.
        QVERIFY2(QString::fromUtf8(info.readAll()).contains(QStringLiteral("size:       ") + expectedWidth),
                 qPrintable(saved.at(1)));
    }

    void failedTestPrintLeavesThePageAsItWas()
    {
        ShopSettingsScreen page;
        choose(page, "barcodeType", "code39");
        field<QLineEdit>(page, "sampleText")->setText("é");
        Dialogs::Answers a;
        a.saveFile = [](const QString&, const QString&) -> QString { return {}; };
        Dialogs::setTestAnswers(a);
        // The failure comes back as the outcome's kind. The page must also leave its busy state on
        // this path, or it would stay locked after a bad sample text.
        const Printing::Outcome out = page.printBarcodeTest();
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Failed));
        QVERIFY(!page.isBusy());
        QCOMPARE(field<QLineEdit>(page, "sampleText")->text(), QStringLiteral("é"));
    }

    void pickingALogo()
    {
        const QString png = TestEnv::dir() + "/logo.png";
        QImage img(20, 10, QImage::Format_ARGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(png));
        const QString text = TestEnv::dir() + "/notes.txt";
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("hello") == 5);
        // Closing writes the text out to disk, so the page reads a file with content and refuses
        // it for not being an image, not for being empty.
        f.close();

        ShopSettingsScreen page;
        QString chosen = text;
        Dialogs::Answers a;
        // Captures by reference, so setting chosen to the image later changes the answer without
        // setting the answers again.
        a.openFile = [&](const QString&, const QString&) { return chosen; };
        Dialogs::setTestAnswers(a);
        page.pickLogo();
        QVERIFY(controller()->logoBytes().isEmpty()); // not an image: nothing changes
        chosen = png;
        QTest::mouseClick(field<QToolButton>(page, "logo"), Qt::LeftButton);
        QVERIFY(!controller()->logoBytes().isEmpty());
        // The page's unsaved print values carry the very bytes the controller holds.
        QCOMPARE(page.printValues().logo, controller()->logoBytes());
    }

    // A wide logo shows whole in the preview: both ends, proportions kept.
    void logoPreviewShowsTheWholeLogo()
    {
        // A red 4:1 picture with a blue strip four pixels wide at each end. A preview that crops
        // loses the blue, and one that stretches changes the red's proportions.
        QImage img(400, 100, QImage::Format_RGB32);
        img.fill(Qt::red);
        for (int y = 0; y < 100; ++y)
            for (int x : {0, 1, 2, 3, 396, 397, 398, 399})
                img.setPixel(x, y, qRgb(0, 0, 255));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && img.save(&buffer, "PNG"));
        // Set before the page is built, so the logo button shows it from the start.
        controller()->setLogoBytes(png);

        ShopSettingsScreen page;
        page.resize(1300, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage shot = field<QToolButton>(page, "logo")->grab().toImage();
        QRect red;
        int blueLeft = 0;
        int blueRight = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Loose limits, because scaling blends colours at the edges. The red rectangle
                // grows to take in each matching pixel and ends as the bounds of the red part.
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    red |= QRect(x, y, 1, 1);
                // Counted by halves of the button, so blue at one end can't stand in for the
                // other.
                if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                    ++(x < shot.width() / 2 ? blueLeft : blueRight);
            }
        }
        QVERIFY2(blueLeft > 0 && blueRight > 0, "both ends of the logo show");
        // The strips take 8 of the 400 columns, so the red part is 392 by 100, a ratio of 3.92 and
        // within the 0.25 allowed. If no red is found, 0 / 0 is not a number and the check fails
        // as it should.
        const qreal ratio = qreal(red.width()) / red.height();
        QVERIFY2(qAbs(ratio - 4.0) < 0.25, qPrintable(QString::number(ratio)));
        QVERIFY(red.height() > 40); // not shrunk to a stamp
    }

    void syncIndicatorFollowsTheController()
    {
        ShopSettingsScreen page; // registering the controller starts its sync
        auto* indicator = page.findChild<SyncStatusWidget*>();
        QVERIFY(indicator);
        QVERIFY(controller()->isSyncing());
        QCOMPARE(indicator->state(), QStringLiteral("syncing"));
        // While a sync runs the button that starts one is hidden. It is asked relative to the
        // indicator because the page itself isn't shown.
        QVERIFY(!page.findChild<QToolButton*>("syncButton")->isVisibleTo(indicator));
        page.syncNow(); // a second sync while one runs does nothing
        QCOMPARE(controller()->syncStatus(), QStringLiteral("syncing"));
    }

    void settingsTilesOpenTheirDialogs()
    {
        SettingsScreen screen;
        QCOMPARE(screen.findChild<QLabel*>("title")->text(), tk("settings_page"));
        for (const char* tile : {"usersTile", "languageTile", "flushTile", "exportTile", "importTile"})
            QVERIFY2(screen.findChild<QToolButton*>(QString::fromLatin1(tile)), tile);
        // Returns while the dialog is still open, so the test can look at it and close it itself.
        QDialog* language = screen.openLanguage();
        QVERIFY(qobject_cast<LanguageScreen*>(language));
        language->close();
        QDialog* users = screen.openUsers();
        QVERIFY(users->findChild<UsersScreen*>());
        users->close();
    }

    // A copy saved without the user seeing where says where it went.
    void exportNamesTheFileWritten()
    {
        const QString target = TestEnv::dir() + "/copies/Vendaro.db";
        // The folder must exist before the export, as the next test relies on an export into a
        // folder that doesn't exist failing.
        QVERIFY(QDir().mkpath(TestEnv::dir() + "/copies"));
        Dialogs::Answers a;
        a.saveFile = [&](const QString&, const QString&) { return target; };
        Dialogs::setTestAnswers(a);
        SettingsScreen screen;
        const QString said = screen.exportDatabase();
        QVERIFY(QFile::exists(target));
        // Compared as a whole, so the path is given native separators and passed through
        // isolatedPath() just as in the message.
        QCOMPARE(said, tk("database_export_success") + ": " + isolatedPath(QDir::toNativeSeparators(target)));
    }

    // A copy that can't be written says so, then why, in words.
    void aFailedExportSaysWhy()
    {
        Dialogs::Answers a;
        // No test creates this folder, so the file can't be opened for writing.
        a.saveFile = [](const QString&, const QString&) -> QString { return TestEnv::dir() + "/missing/Vendaro.db"; };
        Dialogs::setTestAnswers(a);
        SettingsScreen screen;
        const QString said = screen.exportDatabase();
        const QString failed = tk("database_export_failed") + ": ";
        // Longer than the bare "failed" text means that a reason follows it.
        QVERIFY2(said.startsWith(failed) && said.size() > failed.size(), qPrintable(said));
        // The reason has to be worded for the user, not given as an error code.
        QVERIFY2(!said.contains("code"), qPrintable(said));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included here, after the full
// definition.
DIRU_TEST_MAIN(TestSettingsScreens)
#include "tst_settingsscreens.moc"
