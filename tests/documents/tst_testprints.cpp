/*
 * Builds invoices, barcode sheets and tables with TestPrints and doc::PageWriter, saves them as
 * PDF through PdfReadBack, and compares what is read back from the saved file with what was put
 * in. values() gives the settings the TestPrints cases start from, and a test changes just the
 * fields it is about. The last two tests give a document to Printing::handOver instead and steer
 * it by the list of printers and by prepared dialog answers. Those hooks outlive a test, so init()
 * starts with no printer and cleanup() clears them.
 */
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "documents/Barcode.h"
#include "documents/PageWriter.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/TestPrints.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

using PdfReadBack::pageSizes;
using PdfReadBack::save;
using PdfReadBack::text;

// The documents as a reader gets them: page sizes read back with pdfinfo,
// text with pdftotext, barcodes decoded by zbarimg from the rendered page.
class TestTestPrints : public QObject {
    Q_OBJECT

    static TestPrints::Values values()
    {
        TestPrints::Values v;
        v.businessName = QStringLiteral("Dukan Store");
        v.phone = QStringLiteral("0300-1234567");
        v.address = QStringLiteral("Main Bazaar\nPeshawar");
        v.currency = QStringLiteral("PKR");
        v.sampleText = QStringLiteral("DIRU-12345");
        return v;
    }
    // Sizes are in PDF points, 72 to the inch, so the tolerance is about 0.35 mm. It absorbs
    // rounding, such as 227 for 226.77, yet a roll 1 mm too narrow is 2.83 points off and fails.
    static bool near(qreal a, qreal b) { return qAbs(a - b) < 1.0; }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        TestEnv::reset();
        Printing::useNoPrinterForTests();
    }
    void cleanup()
    {
        Printing::clearTestHooks();
        Dialogs::clearTestAnswers();
    }

    void invoicePageSizes_data()
    {
        QTest::addColumn<QString>("printerType");
        QTest::addColumn<QString>("size");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height"); // 0: as long as the content
        // The widths are millimetres turned into points: 80 / 25.4 * 72 = 226.77, and 57 / 25.4 *
        // 72 = 161.57 for the row below.
        QTest::newRow("thermal 80mm") << "thermal" << "80mm" << 226.77 << 0.0;
        QTest::newRow("thermal 58mm prints 57mm") << "thermal" << "58mm" << 161.57 << 0.0;
        // The thermal size stays set here and must have no effect: the page is a full A4 sheet and
        // the invoice type reads "standard", not "80mm".
        QTest::newRow("a4") << "a4" << "80mm" << 595.28 << 841.89;
    }
    void invoicePageSizes()
    {
        QFETCH(QString, printerType);
        QFETCH(QString, size);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        TestPrints::Values v = values();
        v.printerType = printerType;
        v.thermalSize = size;
        const Document doc = TestPrints::invoiceTest(v);
        const QList<QSizeF> sizes = pageSizes(save(doc, "invoice.pdf"));
        QCOMPARE(sizes.size(), 1);
        QVERIFY2(near(sizes.first().width(), width), qPrintable(QString::number(sizes.first().width())));
        if (height > 0)
            QVERIFY(near(sizes.first().height(), height));
        else // as long as its content: a receipt, shorter than a sheet
            QVERIFY(sizes.first().height() > 250 && sizes.first().height() < 700);
        const QString t = text(save(doc, "invoice.pdf"));
        QString flat = t; // narrow cells wrap their text
        // With all white space gone, "TEST INVOICE" is looked for as "TESTINVOICE", and a label
        // wrapped over two lines still matches. An amount split over two lines would match as
        // well, so that case is left to invoiceAmountsStayWhole.
        flat.remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY(flat.contains(QStringLiteral("PKR25.00")) && flat.contains(QStringLiteral("PKR15.50")));
        QVERIFY(flat.contains(QStringLiteral("PKR65.50")));
        QVERIFY(flat.contains(QStringLiteral("InvoiceType:") + (printerType == "a4" ? QStringLiteral("standard") : size)));
        QVERIFY(flat.contains(QStringLiteral("TESTINVOICE")) && flat.contains(printerType == "a4" ? "A4" : "THERMAL"));
    }

    // An amount or a quantity is never broken inside: each stands whole on one line.
    void invoiceAmountsStayWhole_data()
    {
        QTest::addColumn<QString>("printerType");
        QTest::addColumn<QString>("size");
        QTest::newRow("thermal 80mm") << "thermal" << "80mm";
        QTest::newRow("thermal 58mm") << "thermal" << "58mm";
        QTest::newRow("a4") << "a4" << "80mm";
    }
    void invoiceAmountsStayWhole()
    {
        QFETCH(QString, printerType);
        QFETCH(QString, size);
        TestPrints::Values v = values();
        v.printerType = printerType;
        v.thermalSize = size;
        // The line breaks are kept here. An amount drawn as "PKR25." above "00" is then found in
        // no single line, and the test fails.
        const QStringList lines = text(save(TestPrints::invoiceTest(v), "invoice.pdf")).split(QLatin1Char('\n'));
        for (const char* amount : {"PKR25.00", "PKR15.50", "PKR65.50"}) {
            const bool whole = std::any_of(lines.cbegin(), lines.cend(),
                                           [&](const QString& line) { return line.contains(QLatin1String(amount)); });
            QVERIFY2(whole, qPrintable(QLatin1String(amount) + QStringLiteral(" broken in:\n") + lines.join('\n')));
        }
    }

    // Columns whose weights leave too little room for their numbers, on a 57 mm roll.
    void narrowColumnsKeepNumbersWhole_data()
    {
        QTest::addColumn<QList<qreal>>("weights");
        QTest::addColumn<QStringList>("row");
        // By weight the last column gets 1/8 of the roll, at most 161.57 / 8 = 20 points for the
        // 13 characters of "PKR1250000.00". The space must come from the name column, whose text
        // can wrap at its blanks.
        QTest::newRow("room taken from a wide name column")
            << QList<qreal>{6, 1, 1} << QStringList{"Basmati rice premium bag", "1250", "PKR1250000.00"};
        QTest::newRow("a long name that must wrap")
            << QList<qreal>{2, 1, 1.5} << QStringList{"Extraordinarilylongproductnamewithoutblanks", "12", "PKR25.00"};
        // Three numbers of 11 characters share at most 161.57 points, less than 5 points a
        // character. Widening one column would only take from another, so the text has to shrink.
        QTest::newRow("numbers wider than the roll: smaller text")
            << QList<qreal>{1, 1, 1} << QStringList{"12345678.90", "23456789.01", "34567890.12"};
    }
    void narrowColumnsKeepNumbersWhole()
    {
        QFETCH(QList<qreal>, weights);
        QFETCH(QStringList, row);
        doc::PageWriter w(doc::PageFormat::thermal(QStringLiteral("58mm")));
        doc::Table t;
        for (qreal weight : weights)
            t.columns << doc::TableColumn{QStringLiteral("Col"), weight};
        t.rows = {row};
        w.table(t);
        const QStringList lines = text(save(w.finish(), "narrow.pdf")).split(QLatin1Char('\n'));
        for (const QString& cell : row) {
            // Only cells with a digit must stay whole; product names may wrap, so they are
            // skipped.
            if (!cell.contains(QRegularExpression(QStringLiteral("\\d"))))
                continue;
            const bool whole = std::any_of(lines.cbegin(), lines.cend(),
                                           [&](const QString& line) { return line.contains(cell); });
            QVERIFY2(whole, qPrintable(cell + QStringLiteral(" broken in:\n") + lines.join('\n')));
        }
    }

    void barcodeTestIsOneA4Page()
    {
        const QString pdf = save(TestPrints::barcodeTest(values()), "barcode.pdf");
        const QList<QSizeF> sizes = pageSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(near(sizes.first().width(), 595.28) && near(sizes.first().height(), 841.89));
        const QString t = text(pdf);
        QVERIFY(t.contains(QStringLiteral("BARCODE TEST PRINT")));
        // values() sets neither the barcode's size nor its type, so this line and the next check
        // the defaults.
        QVERIFY(t.contains(QStringLiteral("Size: 260px × 60px")));
        QVERIFY(t.contains(QStringLiteral("Type: CODE128")));
    }

    void arabicAndLatinInOnePdf()
    {
        TestPrints::Values v = values();
        v.saleNote = QStringLiteral("مرحبا بكم في متجرنا\nWelcome back");
        v.saleNoteSide = QStringLiteral("right");
        const QString t = text(save(TestPrints::invoiceTest(v), "mixed.pdf"));
        QVERIFY2(t.contains(QStringLiteral("Dukan Store")), qPrintable(t));
        // The note is drawn right to left in joined letter shapes, yet a reader must get back the
        // same characters in the order they were typed.
        QVERIFY2(t.contains(QStringLiteral("مرحبا بكم في متجرنا")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Welcome back")));
    }

    void barcodesDecode_data()
    {
        QTest::addColumn<int>("symbology");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("showText");
        QTest::newRow("code128") << Barcode::symbologyForPrint("code128") << "DIRU-12345" << true;
        QTest::newRow("code39") << Barcode::symbologyForPrint("code39") << "ABC-123" << false;
        QTest::newRow("qr") << Barcode::qrCode() << "Vendaro 42" << false;
    }
    void barcodesDecode()
    {
        QFETCH(int, symbology);
        QFETCH(QString, data);
        QFETCH(bool, showText);
        const Barcode::Encoded code = Barcode::encode(symbology, data);
        // A failed encoding stops here with its own message, before the code is drawn.
        QVERIFY2(code.ok, qPrintable(code.error));
        doc::PageWriter w(doc::PageFormat::a4());
        w.addSpace(100);
        // A QR code gets a square, a linear code a wide strip; the last value, 14, goes with the
        // text setting of the row.
        w.barcode(code, code.twoDimensional ? QSizeF(150, 150) : QSizeF(260, 60), showText, 14);
        // The comparison is exact, so a start or stop sign or a check character read as part of
        // the data would fail it.
        QCOMPARE(PdfReadBack::decodeRaw(save(w.finish(), "code.pdf")), data);
    }

    void barcodeTestDecodes()
    {
        // Here the symbology is chosen by its settings name inside barcodeTest, not handed over
        // already encoded as in barcodesDecode. The sample keeps to capitals, digits and a hyphen,
        // which Code 39 can hold.
        TestPrints::Values v = values();
        v.barcodeType = QStringLiteral("code39");
        v.sampleText = QStringLiteral("SHOP-77");
        v.showText = true;
        QCOMPARE(PdfReadBack::decodeRaw(save(TestPrints::barcodeTest(v), "sample.pdf")), QStringLiteral("SHOP-77"));
    }

    void unencodableSampleFails()
    {
        TestPrints::Values v = values();
        // EAN-13 takes digits only, so barcodeTest must throw a Failure and return no document.
        v.barcodeType = QStringLiteral("ean13");
        v.sampleText = QStringLiteral("not digits");
        QVERIFY_THROWS_EXCEPTION(TestPrints::Failure, TestPrints::barcodeTest(v));
    }

    void longReportContinuesWithItsHeading()
    {
        doc::PageWriter w(doc::PageFormat::a4(), QStringLiteral("Ledger"));
        w.text(QStringLiteral("PRODUCT LEDGER REPORT"), {16, true}, doc::Align::Center);
        doc::Table t;
        t.columns = {{QStringLiteral("Entry"), 1}, {QStringLiteral("Detail"), 3}, {QStringLiteral("Amount"), 1, doc::Align::End}};
        for (int i = 1; i <= 150; ++i)
            t.rows << QStringList{QStringLiteral("E%1").arg(i), QStringLiteral("Detail of entry %1").arg(i),
                                  QString::number(i * 10)};
        // one cell taller than a whole page: it continues on the next page
        QStringList words;
        for (int i = 1; i <= 400; ++i)
            words << QStringLiteral("word%1").arg(i);
        // The 400 words and their blanks come to 3091 characters, in a column that has 3 of the 5
        // shares of the width.
        t.rows << QStringList{QStringLiteral("E151"), words.join(QLatin1Char(' ')), QStringLiteral("1510")};
        w.table(t);
        // The footer is set after the table is laid, yet it must appear on the earlier pages too,
        // with a total that is known only when all pages exist. Hence it is a callback given both
        // numbers, and it must be set before finish().
        w.setFooter(16, [](QPainter& p, const QRectF& r, int page, int count) {
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Page %1 of %2").arg(page).arg(count));
        });
        const QString pdf = save(w.finish(), "ledger.pdf");
        const QList<QSizeF> sizes = pageSizes(pdf);
        QVERIFY(sizes.size() >= 4);
        const QString all = text(pdf);
        // The blank or line end after the number keeps E1 from being found inside E10 or E151, so
        // each of the 151 rows has to be there itself.
        for (int i = 1; i <= 151; ++i)
            QVERIFY2(all.contains(QStringLiteral("E%1\n").arg(i)) || all.contains(QStringLiteral("E%1 ").arg(i)),
                     qPrintable(QString::number(i)));
        // Finding the first and the last word shows that neither end of the long cell was cut off.
        QVERIFY(all.contains(QStringLiteral("word1 ")) && all.contains(QStringLiteral("word400")));
        // Page 1 has the heading in any case, so the check begins at page 2. "Detail" also occurs
        // in the rows, while "Amount" stands in the heading alone and so proves that it was
        // repeated.
        for (int page = 2; page <= sizes.size(); ++page) {
            const QString pageText = text(pdf, page);
            QVERIFY2(pageText.contains(QStringLiteral("Detail")) && pageText.contains(QStringLiteral("Amount")),
                     qPrintable(QString::number(page)));
            QVERIFY(pageText.contains(QStringLiteral("Page %1 of %2").arg(page).arg(sizes.size())));
        }
    }

    void noPrinterSavesThroughTheSaveDialog()
    {
        QString suggested;
        const QString target = TestEnv::dir() + "/chosen.pdf";
        Dialogs::Answers a;
        a.saveFile = [&](const QString&, const QString& name) {
            suggested = name;
            return target;
        };
        Dialogs::setTestAnswers(a);
        const Printing::Outcome out = Printing::handOver(TestPrints::barcodeTest(values()), "Document", nullptr);
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Saved));
        // "Document" is passed without an ending, so the ".pdf" must have been added on the way.
        // Only the end is compared, as a folder may stand before the name.
        QVERIFY(suggested.endsWith("Document.pdf"));
        // The file must be at the path the dialog answered, not under the name that was suggested.
        QCOMPARE(pageSizes(target).size(), 1);

        // An empty path is how the save dialog says it was cancelled.
        a.saveFile = [](const QString&, const QString&) { return QString(); };
        Dialogs::setTestAnswers(a);
        QCOMPARE(int(Printing::handOver(TestPrints::barcodeTest(values()), "Document", nullptr).kind),
                 int(Printing::Outcome::Kind::Cancelled));
    }

    void printerGoesThroughThePrintDialog()
    {
        bool asked = false;
        // The first hook stands for the list of installed printers, the second for the print
        // dialog. One name in the list is enough to lead handOver to the print dialog.
        Printing::setTestHooks([] { return QStringList{QStringLiteral("Shop printer")}; },
                               [&](QPrinter&, QWidget*) {
                                   asked = true;
                                   return false; // the user cancels
                               });
        Dialogs::Answers a;
        a.saveFile = [](const QString&, const QString&) -> QString {
            // Ends the whole run at once. An empty answer here would also give Cancelled, and the
            // outcome alone could not tell the save dialog from the print dialog.
            qFatal("no save dialog when a printer is installed");
            return {};
        };
        Dialogs::setTestAnswers(a);
        const Printing::Outcome out = Printing::handOver(TestPrints::barcodeTest(values()), "Document", nullptr);
        // Cancelled counts only together with this: the print dialog itself must have been
        // reached.
        QVERIFY(asked);
        QCOMPARE(int(out.kind), int(Printing::Outcome::Kind::Cancelled));
    }
};

DIRU_TEST_MAIN(TestTestPrints)
#include "tst_testprints.moc"
