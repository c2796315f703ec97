/*
 * Prints invoices to PDF and reads them back with outside tools, checking text, page sizes, fonts
 * and images. Most layout tests follow one path: context() supplies the shop and cashier,
 * example() the sale, a test changes one or two fields, print() makes the file, and flat() returns
 * its text with blanks evened out. The expected amounts follow from the figures in example(), so a
 * change there breaks many tests at once. Other tests call the number and word helpers directly,
 * or check the refusals when a user, a logo or an asset file is missing.
 */
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/Money.h"
#include "core/Session.h"
#include "documents/InvoiceLayout.h"
#include "documents/InvoiceText.h"
#include "documents/PdfFontHelper.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

using PdfReadBack::imageCount;
using PdfReadBack::pageSizes;
using PdfReadBack::run;
using PdfReadBack::save;

namespace {

// The total is taken as given and not worked out from quantity and price, so a caller has to keep
// the three in step. The quantity is dereferenced unchecked and must be one that Quantity accepts.
InvoiceItem line(const QString& description, double quantity, double price, double total)
{
    InvoiceItem l;
    l.description = description;
    l.quantity = *Quantity::fromDouble(quantity);
    l.unitPrice = price;
    l.total = Money::fromDouble(total);
    return l;
}

// Numbers are padded to three digits so that no name is the start of another: unpadded, a search
// for "Item-2" would also find "Item-20". This holds up to 999 lines.
QList<InvoiceItem> numberedLines(int count)
{
    QList<InvoiceItem> items;
    for (int i = 1; i <= count; ++i)
        items << line(QStringLiteral("Item-%1").arg(i, 3, 10, QLatin1Char('0')), 1, 100, 100);
    return items;
}

// The text of a page (0: all) with every run of blanks made one.
QString flat(const QString& pdf, int page = 0)
{
    // Only blanks and tabs are joined; line breaks stay. An expected string can therefore use
    // single blanks between columns, but it has to lie on one printed line.
    return PdfReadBack::text(pdf, page, true).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

} // namespace

// Invoices as a reader gets them: the text, sizes and fonts read back from the PDF.
class TestInvoiceDocument : public QObject {
    Q_OBJECT

    static Invoice::Context context()
    {
        // The parts not set below, such as the default logo and the time, come from
        // currentContext(). A failure there would be swallowed by valueOr(), which is why
        // initTestCase() checks it first.
        Invoice::Context c = Invoice::currentContext().valueOr({});
        c.shop.hasRecord = true;
        c.shop.name = QStringLiteral("Dukan Store");
        c.shop.phone = QStringLiteral("0300-1234567");
        c.shop.address = QStringLiteral("Main Bazaar");
        c.shop.currency = QStringLiteral("PKR");
        c.shop.printerType = QStringLiteral("thermal");
        c.shop.thermalSize = QStringLiteral("80mm");
        c.shop.saleNote = QStringLiteral("Goods once sold are not taken back");
        c.shop.purchaseNote = QStringLiteral("Checked on delivery");
        c.cashier = QStringLiteral("Asad");
        return c;
    }
    // The till sale of the thermal layout's example.
    static Invoice::PrintValues example()
    {
        Invoice::PrintValues v;
        v.customerName = QStringLiteral("Bilal");
        v.invoiceNumber = QStringLiteral("1042");
        InvoiceItem item = line(QStringLiteral("Rice"), 10, 100, 1000);
        // The discount and its value in money are both 50, so this line is discounted by an
        // amount. For a percentage the two differ, as in percentModeLine().
        item.discount = 50;
        item.discountValue = Money::fromDouble(50);
        v.items = {item};
        v.title = QStringLiteral("Sale");
        v.netAmount = Money::fromDouble(930);
        v.previousBalance = Money::fromDouble(500);
        return v;
    }
    // A refused document gives an empty path and a warning with the reason. The same file name is
    // used on each call, so read one PDF before printing the next.
    static QString print(const Invoice::PrintValues& v, const Invoice::Context& c)
    {
        const Result<Document> doc = Invoice::printDocument(v, c);
        if (!doc)
            qWarning("%s", qPrintable(doc.error()));
        return doc ? save(*doc, "invoice.pdf") : QString();
    }

private slots:
    void initTestCase()
    {
        TestEnv::reset();
        // The fonts are set up before the context is asked for, since currentContext() fails when
        // a font is missing.
        PdfFontHelper::init();
        QVERIFY2(Invoice::currentContext().ok(), qPrintable(Invoice::currentContext().error()));
    }
    void init() { TestEnv::reset(); }

    void amountInWords_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        // Without cents the words end in a blank after the currency; with cents, "and 75/100"
        // follows and there is no blank at the end. The expected strings depend on that last
        // blank.
        QTest::newRow("hundreds, tens and units") << "PKR" << 1521.0 << "one thousand five hundred twenty-one PKR ";
        QTest::newRow("cents") << "PKR" << 1500.75 << "one thousand five hundred PKR and 75/100";
        QTest::newRow("whole") << "PKR" << 1500.0 << "one thousand five hundred PKR ";
        QTest::newRow("half") << "PKR" << 2000.5 << "two thousand PKR and 50/100";
        QTest::newRow("zero") << "PKR" << 0.0 << "zero PKR ";
        QTest::newRow("negative keeps no cents") << "PKR" << -12.5 << "minus twelve PKR ";
        // 10.29 - 10 gives slightly less than 0.29 in a double, so cutting off after multiplying
        // by 100 would leave 28. The cents have to be rounded.
        QTest::newRow("10.29 is not 28 cents") << "PKR" << 10.29 << "ten PKR and 29/100";
        QTest::newRow("19.99 is not 98 cents") << "PKR" << 19.99 << "nineteen PKR and 99/100";
        QTest::newRow("0.29") << "PKR" << 0.29 << "zero PKR and 29/100";
        QTest::newRow("1.1 * 3") << "PKR" << 1.1 * 3 << "three PKR and 30/100";
        // 19.999 rounds to 20.00. Taking the whole part before rounding would give nineteen with
        // 100 cents.
        QTest::newRow("rounding carries into the whole") << "PKR" << 19.999 << "twenty PKR ";
        QTest::newRow("no record: PKR and its blank") << "PKR " << 100.0 << "one hundred PKR  ";
        QTest::newRow("teens") << "PKR" << 115.0 << "one hundred fifteen PKR ";
        // The thousands group of 1,000,001 is zero and has to be skipped without a word.
        QTest::newRow("empty groups") << "PKR" << 1000001.0 << "one million one PKR ";
        QTest::newRow("billion") << "PKR" << 2e9 << "two billion PKR ";
        QTest::newRow("trillion") << "PKR" << 3e12 << "three trillion PKR ";
        QTest::newRow("quadrillion") << "PKR" << 4e15 << "four quadrillion PKR ";
        // 5e18 lies below the largest signed 64-bit integer, about 9.22e18, and 1e19 above it.
        // Amounts too large, not a number or infinite give an empty string.
        QTest::newRow("quintillion") << "PKR" << 5e18 << "five quintillion PKR ";
        QTest::newRow("beyond the whole numbers") << "PKR" << 1e19 << "";
        QTest::newRow("not a number") << "PKR" << std::numeric_limits<double>::quiet_NaN() << "";
        QTest::newRow("infinite") << "PKR" << std::numeric_limits<double>::infinity() << "";
    }
    void amountInWords()
    {
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(InvoiceText::_amountToWords(currency, amount), words);
    }

    void numberForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The forms are computed while the table is being filled; numberForms() only compares the
        // finished strings.
        QTest::newRow("plain of 1.1 * 3") << InvoiceText::plain(1.1 * 3) << "3.3";
        // plain() keeps at least one decimal and drops a needless second one: 1500 becomes
        // "1500.0" and 12.5 stays "12.5". Quantity and Money keep a fixed three and two.
        QTest::newRow("plain whole") << InvoiceText::plain(1500) << "1500.0";
        QTest::newRow("plain fraction") << InvoiceText::plain(12.5) << "12.5";
        QTest::newRow("plain negative") << InvoiceText::plain(-3.25) << "-3.25";
        QTest::newRow("plain rounds to cents") << InvoiceText::plain(0.125) << "0.13";
        QTest::newRow("quantity, three decimals") << Quantity::fromDouble(2.5)->plain() << "2.500";
        QTest::newRow("money, two decimals") << Money::fromDouble(12).plain() << "12.00";
        // The double nearest to 2.675 is a little below it, so rounding the binary value would
        // give 2.67. The decimal as written has to decide, and a half goes away from zero, as the
        // row with -0.005 shows too.
        QTest::newRow("money rounds as written") << Money::fromDouble(2.675).plain() << "2.68";
        QTest::newRow("money small negative") << Money::fromDouble(-0.005).plain() << "-0.01";
    }
    void numberForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void rightToLeftTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("latin and digits") << "Rice 5kg" << false;
        QTest::newRow("arabic") << "چاول" << true;
        QTest::newRow("hebrew") << "\u05D0" << true;
        // The rows from here on sit at the edges of the accepted ranges: U+0590 and U+FEFD must
        // stay outside, while U+FEFC still counts.
        QTest::newRow("below the first range") << "\u0590" << false;
        QTest::newRow("presentation forms A") << "\uFB1D" << true;
        QTest::newRow("last of forms B") << "\uFEFC" << true;
        QTest::newRow("after forms B") << "\uFEFD" << false;
    }
    void rightToLeftTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        QCOMPARE(InvoiceText::_isRtlLanguage(text), rtl);
    }

    void thermalExample()
    {
        const QString pdf = print(example(), context());
        const QString t = flat(pdf);
        // The row shows 10 x 100 less its own 50, so 950.0. The subtotal is the 1000 before
        // discounts; the net amount of 930 is 20 below 950, which is the Discount line, and 930
        // plus the 500 owed makes 1430.
        for (const char* expected : {"1 Rice 10.000 100.00 50.00 950.0", "Previous Due: PKR 500.00",
                                     "Subtotal: PKR 1000.0", "Discount: PKR 20.0", "GRAND TOTAL: PKR 1430.0",
                                     "one thousand four hundred thirty PKR", "Invoice #: 1042", "Customer: Bilal",
                                     "Cashier: Asad", "Thank you for your Visit!", "Tillora", "Dukan Store",
                                     "Goods once sold are not taken back"})
            QVERIFY2(t.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + "\nin:\n" + t));
        QVERIFY(!t.contains("/100")); // no cents in the words
    }

    void pageSize_data()
    {
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("printerType");
        QTest::addColumn<QString>("size");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height"); // 0: as long as its content
        // Widths are in points, 72 to the inch: 80 / 25.4 x 72 = 226.77, and 57 mm gives 161.57.
        // The rows for 58mm and 110mm both expect the 57 mm page.
        QTest::newRow("80mm roll") << true << "thermal" << "80mm" << 226.77 << 0.0;
        QTest::newRow("58mm prints 57mm") << true << "thermal" << "58mm" << 161.57 << 0.0;
        QTest::newRow("other size 57mm") << true << "thermal" << "110mm" << 161.57 << 0.0;
        QTest::newRow("a4") << true << "a4" << "80mm" << 595.28 << 841.89;
        // The printer type is matched with its exact case, and it counts only when the shop has a
        // record; the row below asks for thermal without one and gets A4.
        QTest::newRow("only exactly thermal") << true << "Thermal" << "80mm" << 595.28 << 841.89;
        QTest::newRow("no record: a4") << false << "thermal" << "80mm" << 595.28 << 841.89;
    }
    void pageSize()
    {
        QFETCH(bool, hasRecord);
        QFETCH(QString, printerType);
        QFETCH(QString, size);
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        Invoice::Context c = context();
        c.shop.hasRecord = hasRecord;
        c.shop.printerType = printerType;
        c.shop.thermalSize = size;
        const QList<QSizeF> sizes = pageSizes(print(example(), c));
        QCOMPARE(sizes.size(), 1);
        // The PDF writer keeps page sizes in whole points.
        QVERIFY2(qAbs(sizes.first().width() - width) < 0.5, qPrintable(QString::number(sizes.first().width())));
        if (height > 0)
            QVERIFY(qAbs(sizes.first().height() - height) < 0.5);
        else
            QVERIFY(sizes.first().height() > 200 && sizes.first().height() < 841);
    }

    void longRollIsOnePage()
    {
        Invoice::PrintValues v = example();
        v.items = numberedLines(200);
        // 200 lines at 100 each make 20000, so there is no discount, and the 500 from example()
        // brings the grand total to 20500.
        v.netAmount = Money::fromDouble(20000);
        const QString pdf = print(v, context());
        const QList<QSizeF> sizes = pageSizes(pdf);
        QCOMPARE(sizes.size(), 1);
        // Allows at least 10 points per line; a roll cut at a fixed page height would fall short
        // of 2000.
        QVERIFY(sizes.first().height() > 200 * 10);
        const QString t = flat(pdf);
        QVERIFY(t.contains("200 Item-200"));
        QVERIFY(t.contains("GRAND TOTAL: PKR 20500.0"));
    }

    void a4Pages_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("25 lines") << 25 << 1;
        // An A4 page takes 25 lines, so the 26th opens a second page and the 51st a third. An
        // invoice without lines still prints one page.
        QTest::newRow("26 lines") << 26 << 2;
        QTest::newRow("51 lines") << 51 << 3;
        QTest::newRow("no line") << 0 << 1;
    }
    void a4Pages()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        Invoice::Context c = context();
        c.shop.printerType = QStringLiteral("a4");
        Invoice::PrintValues v = example();
        v.items = numberedLines(lines);
        v.netAmount = Money::fromDouble(lines * 100);
        const QString pdf = print(v, c);
        QCOMPARE(pageSizes(pdf).size(), pages);
        for (int page = 1; page <= pages; ++page) {
            const QString t = flat(pdf, page);
            // The invoice number belongs to the first page, the totals and the thanks to the last.
            // On a single page both conditions hold.
            QCOMPARE(t.contains("Invoice #: 1042"), page == 1);
            QCOMPARE(t.contains("GRAND TOTAL:"), page == pages);
            QCOMPARE(t.contains("Thank you for your business!"), page == pages);
            // For 26 lines, page 2 runs from 26 to qMin(26, 50) = 26. With no lines, first is 1
            // and last is 0, so the range check below rejects both and no row is looked for.
            const int first = (page - 1) * 25 + 1;
            const int last = qMin(lines, page * 25);
            for (int row : {first, last})
                if (row >= first && row <= last)
                    QVERIFY2(t.contains(QStringLiteral("%1 Item-%2 1.000").arg(row).arg(row, 3, 10, QLatin1Char('0'))),
                             qPrintable(t));
            // The line that opens the next page must not appear on this one as well.
            if (last < lines)
                QVERIFY(!t.contains(QStringLiteral("Item-%1").arg(last + 1, 3, 10, QLatin1Char('0'))));
        }
        const QString last = flat(pdf, pages);
        QVERIFY2(last.contains(QStringLiteral("Subtotal: PKR %1.0").arg(lines * 100)), qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("GRAND TOTAL: PKR %1.0").arg(lines * 100 + 500)));
    }

    // A first page with a logo and 25 rows of wrapping names runs on instead of being clipped.
    void a4ContentRunsOn()
    {
        Invoice::Context c = context();
        c.shop.printerType = QStringLiteral("a4");
        c.shop.logoStored = true;
        Invoice::PrintValues v = example();
        v.items.clear();
        // 25 lines would fit one page by count; it is the 40 repeated words that make the rows too
        // high. The net amount stays at 930 though these lines add up to 25, so only the label of
        // the grand total is checked.
        for (int i = 1; i <= 25; ++i)
            v.items << line(QStringLiteral("Long name %1 ").arg(i) + QStringLiteral("word ").repeated(40), 1, 1, 1);
        const QString pdf = print(v, c);
        QVERIFY(pageSizes(pdf).size() > 1);
        QVERIFY(flat(pdf).contains("Long name 25"));
        QVERIFY(flat(pdf).contains("GRAND TOTAL:"));
    }

    void noRecord()
    {
        Invoice::Context c = context();
        // This drops the currency set in context() as well, so the PKR expected in the totals does
        // not depend on that setting.
        c.shop = {};
        c.shop.logo = QByteArray("stored logo bytes are not drawn without a record");
        const QString pdf = print(example(), c);
        QCOMPARE(pageSizes(pdf).size(), 1);
        const QString t = flat(pdf);
        QVERIFY2(t.contains("GRAND TOTAL: PKR 1430.0") && t.contains("Subtotal: PKR 1000.0"), qPrintable(t));
        QVERIFY(!t.contains("Goods once sold"));
        QCOMPARE(imageCount(pdf), 0);
    }

    void logoOnlyWhenStored_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("stored") << true;
        QTest::newRow("none stored") << false;
    }
    void logoOnlyWhenStored()
    {
        QFETCH(bool, stored);
        Invoice::Context c = context();
        // The flag alone makes the difference here: the test sets no logo bytes, yet one image is
        // expected when it is true and none when it is false.
        c.shop.logoStored = stored;
        QCOMPARE(imageCount(print(example(), c)), stored ? 1 : 0);
    }

    void noteByTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("note");
        QTest::newRow("Sale") << "Sale" << "Goods once sold are not taken back";
        QTest::newRow("Purchase") << "Purchase" << "Checked on delivery";
        // The title has to match as a whole: "Sale Invoice" and "Purchase Return" contain the
        // words but get no note.
        QTest::newRow("Sale Invoice") << "Sale Invoice" << "";
        QTest::newRow("Return") << "Return" << "";
        QTest::newRow("Purchase Return") << "Purchase Return" << "";
    }
    void noteByTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, note);
        Invoice::PrintValues v = example();
        v.title = title;
        const QString t = flat(print(v, context()));
        // Both notes are checked for each title. An empty expected note starts with neither word,
        // so both must be absent, and a sale must not carry the purchase note.
        QCOMPARE(t.contains("Goods once sold are not taken back"), note.startsWith("Goods"));
        QCOMPARE(t.contains("Checked on delivery"), note.startsWith("Checked"));
    }

    void headerRows_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<double>("previous");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("no customer name") << "Sale" << "" << 500.0 << QStringList{"Previous Due:"} << QStringList{"Customer:"};
        // A zero balance drops the row, and the grand total is then the net amount, 930. A
        // negative one is still printed and lowers the total: 930 - 100 = 830.
        QTest::newRow("nothing due") << "Sale" << "Bilal" << 0.0 << QStringList{"Customer: Bilal", "GRAND TOTAL: PKR 930.0"}
                                     << QStringList{"Previous Due:"};
        QTest::newRow("a credit the total adds is printed")
            << "Sale" << "Bilal" << -100.0 << QStringList{"Previous Due: PKR -100.00", "GRAND TOTAL: PKR 830.0"}
            << QStringList{};
        // Both purchase titles change the label in front of the name from Customer to Supplier.
        QTest::newRow("purchase") << "Purchase" << "Bilal" << 0.0 << QStringList{"Purchase", "Supplier: Bilal"}
                                  << QStringList{"Customer:"};
        QTest::newRow("purchase return") << "Purchase Return" << "Bilal" << 0.0
                                         << QStringList{"Purchase Return", "Supplier: Bilal"} << QStringList{"Customer:"};
    }
    void headerRows()
    {
        QFETCH(QString, title);
        QFETCH(QString, customer);
        QFETCH(double, previous);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Invoice::PrintValues v = example();
        v.title = title;
        v.customerName = customer;
        v.previousBalance = Money::fromDouble(previous);
        const QString t = flat(print(v, context()));
        for (const QString& s : present)
            QVERIFY2(t.contains(s), qPrintable(s + "\nin:\n" + t));
        for (const QString& s : absent)
            QVERIFY2(!t.contains(s), qPrintable(s));
    }

    void arabicTexts()
    {
        Invoice::PrintValues v = example();
        v.customerName = QStringLiteral("احمد علی");
        v.items.first().description = QStringLiteral("چاول باسمتی");
        const QString pdf = print(v, context());
        const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
        // One document needs both fonts: the Arabic one for the two names, the Latin one for
        // labels and figures.
        QVERIFY2(fonts.contains("NotoNaskhArabic"), qPrintable(fonts));
        QVERIFY2(fonts.contains("Liberation"), qPrintable(fonts));
        const QString t = PdfReadBack::text(pdf);
        // The names must come back exactly as typed, so the shaping of joined letters may not
        // alter the text that a reader can copy or search.
        QVERIFY2(t.contains(QStringLiteral("احمد علی")), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("چاول باسمتی")), qPrintable(t));
    }

    // A percent-mode till line (10 % off 200): the row shows the money off.
    void percentModeLine()
    {
        Invoice::PrintValues v = example();
        v.items = {line(QStringLiteral("Tea"), 2, 100, 200)};
        // Here discount is the percentage and discountValue the money: 10 % of 2 x 100 is 20. The
        // row must print 20.00, not 10. The net amount of 180 already equals the line's total,
        // which leaves 0.0 for the Discount line.
        v.items.first().discount = 10;
        v.items.first().discountValue = Money::fromDouble(20);
        v.netAmount = Money::fromDouble(180);
        v.previousBalance = Money();
        const QString t = flat(print(v, context()));
        QVERIFY2(t.contains("1 Tea 2.000 100.00 20.00 180.0"), qPrintable(t));
        QVERIFY(t.contains("Discount: PKR 0.0"));
    }

    // Lines read back from stored rows: the row shows the line's discount, the
    // totals' Discount is all the net amount is below the subtotal.
    void storedLines()
    {
        Invoice::PrintValues v = example();
        // With this flag off, the line's 50 is not taken out first: Discount is 1000 - 930 = 70,
        // against 20 in thermalExample(), where the same sale is printed with the flag untouched.
        v.lineDiscountsCounted = false;
        v.previousBalance = Money();
        const QString t = flat(print(v, context()));
        QVERIFY2(t.contains("1 Rice 10.000 100.00 50.00 950.0"), qPrintable(t));
        QVERIFY2(t.contains("Discount: PKR 70.0"), qPrintable(t));
    }

    void failures_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QByteArray>("logo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nobody signed in") << false << QByteArray() << "no user is signed in";
        QTest::newRow("unreadable logo") << true << QByteArray("not an image") << "the logo is not a readable image";
    }
    void failures()
    {
        QFETCH(bool, signedIn);
        QFETCH(QByteArray, logo);
        QFETCH(QString, reason);
        Invoice::Context c = context();
        if (!signedIn)
            c.cashier.reset();
        // An empty logo column leaves the flag off, so the row without a user fails for that
        // reason alone and not because of the logo.
        c.shop.logoStored = !logo.isEmpty();
        c.shop.logo = logo;
        // printDocument() is called directly instead of print(), because the reason itself is
        // under test and print() only logs it.
        const Result<Document> doc = Invoice::printDocument(example(), c);
        QVERIFY(!doc.ok());
        QCOMPARE(doc.error(), reason);
    }

    void missingAssetsFail_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("Latin font") << "fonts/ARIAL.TTF";
        QTest::newRow("Arabic-script font") << "fonts/NotoNaskhArabic-Regular.ttf";
        QTest::newRow("default icon") << "images/defaulticon.png";
    }
    void missingAssetsFail()
    {
        QFETCH(QString, missing);
        // A copy of the assets without that file.
        const QString assets = TestEnv::dir() + "/assets";
        // Everything but the missing file is copied, so the failure can be put down to that one
        // asset. QFile::copy() does not overwrite, so the folder must hold no copies from an
        // earlier row.
        for (const char* f : {"fonts/ARIAL.TTF", "fonts/NotoNaskhArabic-Regular.ttf", "images/defaulticon.png"}) {
            QDir().mkpath(QFileInfo(assets + "/" + f).path());
            if (missing != QLatin1String(f))
                QVERIFY(QFile::copy(TestEnv::assetsDir() + "/" + f, assets + "/" + f));
        }
        const QByteArray saved = qgetenv("DIRUDIREVU_ASSETS");
        qputenv("DIRUDIREVU_ASSETS", QFile::encodeName(assets));
        // The font helper is reset after the folder is switched; otherwise fonts loaded earlier
        // could hide the missing file.
        PdfFontHelper::resetForTests();
        const Result<Invoice::Context> c = Invoice::currentContext();
        // The old folder and the fonts are put back before the checks, because a failing QVERIFY
        // returns at once and would leave later tests with the incomplete assets.
        qputenv("DIRUDIREVU_ASSETS", saved);
        PdfFontHelper::resetForTests();
        PdfFontHelper::init();
        QVERIFY(!c.ok());
        // The reason has to name the file, so that whoever reads it knows what to put back.
        QVERIFY2(c.error().contains(QFileInfo(missing).fileName()), qPrintable(c.error()));
    }

    void contextFromSession()
    {
        SessionShop shop;
        shop.hasRecord = true;
        shop.name = QStringLiteral("Dukan Store");
        shop.address = QStringLiteral("Main Bazaar");
        shop.printerType = QStringLiteral("a4");
        shop.saleNote = QStringLiteral("Thanks");
        Session::instance().setShop(shop);
        SessionUser user;
        user.name = QStringLiteral("Asad");
        Session::instance().setCurrent(user);
        const Result<Invoice::Context> c = Invoice::currentContext();
        // The session is shared by the whole process, so it is emptied before the checks, which
        // could return early. The context must therefore hold its own values: they are read after
        // the session is cleared.
        Session::instance().setShop({});
        Session::instance().clear();
        QVERIFY(c.ok());
        QCOMPARE(c->shop.address, QStringLiteral("Main Bazaar"));
        QCOMPARE(c->shop.printerType, QStringLiteral("a4"));
        QCOMPARE(c->shop.saleNote, QStringLiteral("Thanks"));
        QCOMPARE(c->cashier.value_or(QString()), QStringLiteral("Asad"));
        QVERIFY(!c->defaultLogo.isEmpty());
        // The context takes the time when it is made; a minute of slack keeps a slow machine from
        // failing the test.
        QVERIFY(qAbs(c->now.secsTo(QDateTime::currentDateTime())) < 60);
    }
};

DIRU_TEST_MAIN(TestInvoiceDocument)
#include "tst_invoicedocument.moc"
