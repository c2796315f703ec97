#include "LedgerFixtures.h"

#include "core/Registry.h"
#include "core/TextRuns.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "products/ui/BarcodeLabels.h"
#include "products/ui/BarcodePrintDialog.h"
#include "settings/ShopDetailsController.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

using namespace ledgerfix;

// Barcode labels: the PDF read back (pages, sizes, texts, the decoded bars)
// and the dialog's copies, print and save paths.
class TestBarcodeLabels : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

    // The row is written straight to the table, so the controller has to load it again before it
    // knows the new type and currency. Call this before making a dialog, which takes its style
    // from these settings.
    static void useSettings(const QString& type, const QString& currency = QStringLiteral("AFN"))
    {
        sql::exec("INSERT INTO shop_details (id, branchId, server_id, shop_name, shop_currency, barcode_type) "
                  "VALUES (1, 7, 's1', 'Dukan', ?, ?)",
                  {currency, type});
        Registry::find<ShopDetailsController>()->loadShopDetails();
    }
    BarcodePrintDialog* dialog(const QString& code, const QString& name = QStringLiteral("Green Tea"))
    {
        // The caller owns the dialog through a unique_ptr, so deletion on close is switched off.
        // Otherwise a successful handleGenerate() could delete it while the test still asks
        // isVisible(), and the unique_ptr would delete it again. As a local, the pointer goes
        // before cleanup() destroys the parent window.
        auto* d = new BarcodePrintDialog(code, name, QStringLiteral("250"), window.get());
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        return d;
    }
    static QLineEdit* copiesField(BarcodePrintDialog* d) { return d->findChild<QLineEdit*>("copies"); }
    // Searches the whole tree under the window, so it finds a message whether its bar sits in the
    // window or in the dialog, which is a child of the window.
    QStringList bars() const { return shown(window.get(), "messageBar"); }
    // A folder that doesn't exist gives an empty list, so a test can ask for files in one that was
    // never made.
    static QStringList pdfsIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        TestEnv::freshDatabase();
        // The user's folders (Downloads, Documents, Desktop) live under the test's own home.
        qputenv("HOME", TestEnv::dir().toUtf8());
        // No printer is the starting point; a test that needs one installs its own hooks.
        Printing::useNoPrinterForTests();
        BarcodePrintDialog::setSaveLocationAnswerForTests({});
        window = std::make_unique<QWidget>();
        window->resize(900, 600);
        window->show();
    }
    void cleanup()
    {
        // A new window per test also means that bars() can't pick up messages left by an earlier
        // one.
        window.reset();
        Printing::clearTestHooks();
        BarcodePrintDialog::setSaveLocationAnswerForTests({});
    }

    // An empty field counts as one copy and blanks around a number are ignored. Zero and 501 each
    // have a message of their own, while the 20-digit number, too large for 64 bits, is answered
    // like a word.
    void copiesAreBounded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << 1 << "";
        QTest::newRow("one") << "1" << 1 << "";
        QTest::newRow("blanks") << " 7 " << 7 << "";
        QTest::newRow("500") << "500" << 500 << "";
        QTest::newRow("zero") << "0" << 0 << "Nothing printed: the number of copies is 0";
        QTest::newRow("501") << "501" << 0 << "At most 500 copies can be printed at once";
        QTest::newRow("huge") << "99999999999999999999" << 0
                              << "Enter the number of copies as a whole number from 1 to 500";
        QTest::newRow("word") << "three" << 0 << "Enter the number of copies as a whole number from 1 to 500";
        QTest::newRow("negative") << "-2" << 0 << "Enter the number of copies as a whole number from 1 to 500";
    }
    void copiesAreBounded()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, message);
        // A refused text gives count 0 with a reason; an accepted one gives an empty error.
        const BarcodeLabels::Copies c = BarcodeLabels::parseCopies(text);
        QCOMPARE(c.count, count);
        QCOMPARE(c.error, message);
    }

    // Each refused character becomes one underscore, so "line", newline, "break", tab ends as
    // "line_break_". Dots and blanks are stripped from both ends, and a name with nothing left
    // takes the fallback. Windows reserves "con" even with an extension, hence the underscore in
    // front. Names are cut to 120 characters, and Arabic letters pass unchanged.
    void fileNamesAreSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("separators") << "Tea/Coffee\\Mix" << "Tea_Coffee_Mix";
        QTest::newRow("refused") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h";
        QTest::newRow("control") << QStringLiteral("line\nbreak\t") << "line_break_";
        QTest::newRow("dots and blanks") << " ..hidden. " << "hidden";
        QTest::newRow("only dots") << ".." << "fallback";
        QTest::newRow("empty") << "" << "fallback";
        QTest::newRow("device name") << "con.txt" << "_con.txt";
        QTest::newRow("arabic") << QStringLiteral("شاي أخضر") << QStringLiteral("شاي أخضر");
        QTest::newRow("long") << QString(300, QLatin1Char('x')) << QString(120, QLatin1Char('x'));
    }
    void fileNamesAreSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(Printing::safeFileName(name, QStringLiteral("fallback")), safe);
    }

    void labelsPrintOnePagePerCopy()
    {
        const BarcodeLabels::Style style; // no business record: Code 128, 260 × 60, no text, PKR
        // The name holds characters that mean something in markup; they must come back from the
        // PDF as typed.
        const BarcodeLabels::Label label{QStringLiteral("1712345678"), QStringLiteral("Tea & <Biscuits>"),
                                         QStringLiteral("250.5")};
        const Barcode::Encoded code = BarcodeLabels::encode(label.code, style.barcodeType);
        QVERIFY(code.ok);
        const QString pdf = save(BarcodeLabels::document(code, label, style, 3), "labels.pdf");
        const QList<QSizeF> sizes = pageSizes(pdf);
        QCOMPARE(sizes.size(), 3);
        for (const QSizeF& s : sizes) {
            // The page is 58 × 40 mm: 58 / 25.4 × 72 = 164.41 points, and 40 mm gives 113.39.
            QVERIFY(qAbs(s.width() - 164.41) < 0.5);
            QVERIFY(qAbs(s.height() - 113.39) < 0.5);
        }
        for (int page = 1; page <= 3; ++page) {
            const QString t = text(pdf, page);
            QVERIFY2(t.contains("Tea & <Biscuits>"), qPrintable(t));
            QVERIFY(t.contains("PKR 250.5"));
            QCOMPARE(decode(pdf, page), QStringLiteral("CODE-128:1712345678"));
        }
    }

    void labelsFollowTheBarcodeSettings_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("code39") << "code39" << "ABC-123" << "CODE-39:ABC-123";
        QTest::newRow("code93") << "code93" << "ABC93" << "CODE-93:ABC93";
        // Twelve digits go in and thirteen come out, the last being the check digit. With weights
        // 1 and 3 in turn the sum is 83, and 7 more reaches the next multiple of ten.
        QTest::newRow("ean13") << "ean13" << "590123412345" << "EAN-13:5901234123457";
        QTest::newRow("qr") << "qrCode" << "1712345678" << "QR-Code:1712345678";
        QTest::newRow("unknown") << "Code128" << "1712345678" << "CODE-128:1712345678"; // exact case only
    }
    void labelsFollowTheBarcodeSettings()
    {
        QFETCH(QString, type);
        QFETCH(QString, code);
        QFETCH(QString, decoded);
        useSettings(type);
        std::unique_ptr<BarcodePrintDialog> d(dialog(code));
        // The style keeps the type exactly as stored, even an unknown one; the fall back to Code
        // 128 shows only in the decoded bars.
        QCOMPARE(d->style().barcodeType, type);
        QVERIFY(d->hasPreview());
        const Barcode::Encoded encoded = BarcodeLabels::encode(code, type);
        const QString pdf = save(BarcodeLabels::document(encoded, d->label(), d->style(), 1), "styled.pdf");
        QCOMPARE(decode(pdf), decoded);
        QVERIFY(text(pdf).contains("AFN 250"));
    }

    void codeTheSymbologyRefusesStaysOnTheDetails()
    {
        useSettings(QStringLiteral("ean13"));
        // Four digits can't make an EAN-13, so the dialog has no preview and its button still says
        // "Generate".
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("0000")));
        QVERIFY(!d->hasPreview());
        QVERIFY(!d->showPreview());
        QCOMPARE(d->findChild<QPushButton*>("generate")->text(), QStringLiteral("Generate"));
        bool asked = false;
        // The flag shows whether the folder question was reached; a code that can't be encoded has
        // to be refused before it.
        BarcodePrintDialog::setSaveLocationAnswerForTests([&] {
            asked = true;
            return std::nullopt;
        });
        QVERIFY(!d->handleGenerate());
        QVERIFY(!asked);
        // value(0) gives an empty string when there is no message, so the comparison fails
        // readably instead of indexing past the end.
        QCOMPARE(bars().value(0), QStringLiteral("Error: EAN-13 needs 12 or 13 digits"));
    }

    void openingShowsThePreviewAndBackReturns()
    {
        // A code that can be encoded opens on the preview straight away, without a press of the
        // button.
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        QVERIFY(d->showPreview());
        auto* main = d->findChild<QPushButton*>("generate");
        QCOMPARE(main->text(), QStringLiteral("Print/Save"));
        // The key is typed after the "1" already in the field, which makes 12 copies and not 2.
        QTest::keyClicks(copiesField(d.get()), "2");
        QCOMPARE(d->findChild<QLabel*>("previewNote")->text(), QStringLiteral("Preview - 12 copies will be generated"));
        QTest::mouseClick(d->findChild<QPushButton*>("back"), Qt::LeftButton);
        QVERIFY(!d->showPreview());
        QCOMPARE(main->text(), QStringLiteral("Generate"));
        QCOMPARE(copiesField(d.get())->text(), QStringLiteral("12")); // kept across the states
    }

    // Out of bounds prints nothing, asks nothing, and leaves the dialog open with the reason.
    void badCopiesPrintNothing_data()
    {
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0" << "Nothing printed: the number of copies is 0";
        QTest::newRow("501") << "501" << "At most 500 copies can be printed at once";
        QTest::newRow("not a number") << "x1" << "Enter the number of copies as a whole number from 1 to 500";
    }
    void badCopiesPrintNothing()
    {
        QFETCH(QString, copies);
        QFETCH(QString, message);
        int printDialogs = 0;
        // The first hook lists the printers and the second takes the place of the system's print
        // dialog. Its comma expression counts the call and then returns false, as a cancelled
        // dialog would.
        Printing::setTestHooks([] { return QStringList{"Label printer"}; },
                               [&](QPrinter&, QWidget*) { return ++printDialogs, false; });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        d->show();
        copiesField(d.get())->setText(copies);
        QVERIFY(!d->handleGenerate());
        QCOMPARE(printDialogs, 0);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isGenerating());
        QCOMPARE(bars(), QStringList{message}); // the dialog sits in the window
    }

    void printsToThePrinter()
    {
        const QString out = TestEnv::dir() + "/printed.pdf";
        // The hook accepts the dialog but turns the printer's output into a PDF file, so the
        // printed pages can be read back like saved ones.
        Printing::setTestHooks([] { return QStringList{"Label printer"}; },
                               [&](QPrinter& printer, QWidget*) {
                                   printer.setOutputFormat(QPrinter::PdfFormat);
                                   printer.setOutputFileName(out);
                                   return true;
                               });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        d->show();
        copiesField(d.get())->setText("4");
        QVERIFY(d->handleGenerate());
        // The dialog is closed by now, yet its message must still be found in the window.
        QVERIFY(!d->isVisible());
        QCOMPARE(bars(), QStringList{"Sent 4 barcodes to printer"});
        QCOMPARE(pageSizes(out).size(), 4);
        // Decoding the last page shows that the bars are drawn on the final copy too.
        QCOMPARE(decode(out, 4), QStringLiteral("CODE-128:1712345678"));
    }

    // Cancelling is a choice and not a failure: no message appears, and the dialog stays open for
    // another try.
    void cancelledPrintKeepsTheDialog()
    {
        Printing::setTestHooks([] { return QStringList{"Label printer"}; }, [](QPrinter&, QWidget*) { return false; });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        d->show();
        QVERIFY(!d->handleGenerate());
        QVERIFY(d->isVisible());
        QVERIFY(bars().isEmpty());
    }

    // Printing fails (no printer, or the printer refuses): the labels go to a chosen folder.
    void savesWhenPrintingFails_data()
    {
        QTest::addColumn<bool>("printer");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("folder");
        // The option passes through the table as an int and is turned back into the enum where the
        // folder question is answered.
        QTest::newRow("no printer, downloads") << false << int(BarcodeSaveOption::downloads) << "Downloads";
        QTest::newRow("no printer, documents") << false << int(BarcodeSaveOption::documents) << "Documents";
        QTest::newRow("failing printer, desktop") << true << int(BarcodeSaveOption::desktop) << "Desktop";
    }
    void savesWhenPrintingFails()
    {
        QFETCH(bool, printer);
        QFETCH(int, option);
        QFETCH(QString, folder);
        // Without this hook the row runs with the missing printer set up by init().
        if (printer)
            Printing::setTestHooks([] { return QStringList{"Label printer"}; },
                                   [](QPrinter& p, QWidget*) {
                                       p.setOutputFormat(QPrinter::PdfFormat);
                                       // The folder in this path doesn't exist, so the output
                                       // can't be opened and printing fails only after the print
                                       // dialog was accepted.
                                       p.setOutputFileName(TestEnv::dir() + "/missing/folder/out.pdf");
                                       return true;
                                   });
        BarcodePrintDialog::setSaveLocationAnswerForTests([option] { return BarcodeSaveOption(option); });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("A/B:C*7")));
        d->show();
        copiesField(d.get())->setText("2");
        QVERIFY(d->handleGenerate());
        QVERIFY(!d->isVisible());
        // init() points HOME at the test's directory, so the user's folders are looked for here
        // and not in the real home.
        const QString dir = TestEnv::dir() + QLatin1Char('/') + folder;
        const QStringList files = pdfsIn(dir);
        QCOMPARE(files.size(), 1);
        // The message holds the path as isolatedPath() returns it, so the expected text has to go
        // through the same call.
        QCOMPARE(bars(), QStringList{"Saved 2 barcodes to " + isolatedPath(QDir::toNativeSeparators(dir + "/" + files.first()))});
        // The code's path separators and refused characters don't reach the file name.
        QVERIFY2(QRegularExpression("^A_B_C_7_barcodes_\\d{13}\\.pdf$").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        QCOMPARE(pageSizes(dir + QLatin1Char('/') + files.first()).size(), 2);
    }

    // Declining the folder question after a failed print still finishes the dialog: the result is
    // true although no label was made, and the message gives the print error, not a save error.
    void noFolderChosenEndsWithThePrintError()
    {
        BarcodePrintDialog::setSaveLocationAnswerForTests([] { return std::nullopt; });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        d->show();
        QVERIFY(d->handleGenerate());
        QVERIFY(!d->isVisible());
        QCOMPARE(bars(), QStringList{"Printing failed: no printer is installed"});
        QVERIFY(pdfsIn(TestEnv::dir() + "/Downloads").isEmpty());
    }

    void failedSaveKeepsTheDialogOpen()
    {
        // A file where the Documents folder should be: the folder can't be made.
        QFile blocker(TestEnv::dir() + "/Documents");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Closing leaves an empty file on disk, which is enough to occupy the folder's name.
        blocker.close();
        BarcodePrintDialog::setSaveLocationAnswerForTests([] { return BarcodeSaveOption::documents; });
        std::unique_ptr<BarcodePrintDialog> d(dialog(QStringLiteral("1712345678")));
        d->show();
        QVERIFY(!d->handleGenerate());
        QVERIFY(d->isVisible());
        // The busy state must be cleared after the failure, or the dialog left open could look as
        // if it were still working.
        QVERIFY(!d->isGenerating());
        const QStringList messages = bars();
        QCOMPARE(messages.size(), 1);
        // Only the prefix is compared, so the wording of the reason may change.
        QVERIFY2(messages.first().startsWith("Error: "), qPrintable(messages.first()));
        QVERIFY(!messages.first().contains("Saved"));
    }
};

// The moc include below has to stay after the class, because Q_OBJECT is used in a source file and
// the generated code needs the full definition.
DIRU_TEST_MAIN(TestBarcodeLabels)
#include "tst_barcodelabels.moc"
