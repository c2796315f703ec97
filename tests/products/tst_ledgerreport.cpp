/*
 * Builds product ledger reports from made-up rows, saves them as PDFs and checks the text, page
 * sizes and word positions read back from the saved files. The row makers and one fixed heading
 * feed most of the tests, so changing a quantity or date there also changes the strings expected
 * further down. Choosing rows by report type is checked on its own in memory, without a PDF. One
 * test sends its rows through the database and a background report job as well, and compares that
 * file with one built directly.
 */
#include "LedgerFixtures.h"

#include "i18n/I18n.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/ReportJob.h"
#include "products/ProductLedgerRows.h"
#include "products/ui/ProductLedgerReport.h"

#include <QApplication>
#include <QWidget>

#include <optional>

using namespace ledgerfix;

// The A4 product ledger report, read back from its PDF as a reader gets it.
class TestLedgerReport : public QObject {
    Q_OBJECT

    static QList<ProductLedgerModel> sales(int count)
    {
        // A single arg(i) fills both %1 marks, so row 57 reads "Customer 57 (Invoice #57)". The
        // closing bracket keeps a search for row 1 from matching row 10 or 100.
        QList<ProductLedgerModel> rows;
        for (int i = 1; i <= count; ++i)
            rows << row(i, 1001, QStringLiteral("Sold 3.00 to Customer %1 (Invoice #%1)").arg(i), "03-02-2024", 3);
        return rows;
    }
    static ProductLedgerReport::Heading heading()
    {
        ProductLedgerReport::Heading h;
        h.reportType = QStringLiteral("sales");
        h.itemCode = 1001;
        h.period = std::pair(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        h.shopName = QStringLiteral("Dukan Store");
        // Pins the printed report date; when it is left unset the report falls back to the current
        // day.
        h.today = QDate(2024, 3, 6);
        return h;
    }
    // Two products over March 2024, sales and purchases, descriptions short
    // and long enough to wrap.
    static QList<ProductLedgerModel> busyLedger(int count)
    {
        QList<ProductLedgerModel> rows;
        for (int i = 1; i <= count; ++i) {
            // The day runs from 1 to 28, so the date is always valid: i = 27 gives 28 March and i
            // = 28 starts again at 1 March.
            const QString date = QDate(2024, 3, 1 + i % 28).toString("MM-dd-yyyy");
            const QString description = i % 7 == 0
                ? QStringLiteral("Purchased %1.00 from Wholesale Traders of the Old City Market (Invoice #%1)").arg(i)
                : QStringLiteral("Sold 2.00 to Customer %1").arg(i);
            // Every third row belongs to product 1002. Every seventh is a purchase of i units with
            // nothing sold, the rest sell 2, so row 21 is a purchase of 21 units of 1002.
            rows << row(i, i % 3 == 0 ? 1002 : 1001, description, date, i % 7 == 0 ? 0 : 2, i % 7 == 0 ? i : 0);
        }
        return rows;
    }
    static int count(const QString& text, const QString& word)
    {
        // The cast gives QCOMPARE the same type on both sides when the result is compared with a
        // plain int.
        return int(text.count(word));
    }

private slots:
    // Qt Test runs this once before the first test, and init() again before each test and each
    // data row.
    void initTestCase() { PdfFontHelper::init(); }
    void init() { TestEnv::reset(); }

    void reportTypesKeepTheirRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::newRow("overall") << "overall" << QList<qint64>{1, 2, 3, 4, 5};
        QTest::newRow("sales") << "sales" << QList<qint64>{1, 3};
        QTest::newRow("purchases") << "purchases" << QList<qint64>{2, 4};
    }
    void reportTypesKeepTheirRows()
    {
        QFETCH(QString, type);
        QFETCH(QList<qint64>, kept);
        // One row for each way of being kept: a sale, a purchase, a return of either kind, and one
        // with no movement that only "overall" lets through.
        QList<ProductLedgerModel> rows = {row(1, 1, "sale", "", 2), row(2, 1, "purchase", "", 0, 5),
                                          row(3, 1, "sale return", ""), row(4, 1, "purchase return", ""),
                                          row(5, 1, "nothing", "")};
        rows[2].sale_return = 1;
        rows[3].purchase_return = 1;
        rows[4].sale_quantity.reset(); // missing counts as 0
        QList<qint64> got;
        for (const ProductLedgerModel& m : ProductLedgerReport::narrow(rows, type))
            got << *m.sno;
        // Comparing the lists also checks that narrowing leaves the rows in their original order.
        QCOMPARE(got, kept);
    }

    void longLedgerContinuesOnFurtherPages()
    {
        const QString pdf = save(ProductLedgerReport::build(sales(200), heading()), "long.pdf");
        const QList<QSizeF> sizes = pageSizes(pdf);
        QVERIFY2(sizes.size() >= 4, qPrintable(QString::number(sizes.size())));
        for (const QSizeF& s : sizes) {
            // A4 in points, 210 by 297 mm at 72 points to the inch, with half a point allowed for
            // rounding.
            QVERIFY(qAbs(s.width() - 595.28) < 0.5);
            QVERIFY(qAbs(s.height() - 841.89) < 0.5);
        }
        const QString all = text(pdf).simplified(); // descriptions wrap inside their cells
        // Every row once, numbered through to the end.
        for (int i : {1, 57, 200})
            QVERIFY2(all.contains(QStringLiteral("Customer %1 (Invoice #%1)").arg(i)), qPrintable(QString::number(i)));
        for (int page = 1; page <= sizes.size(); ++page) {
            const QString t = text(pdf, page);
            // The heading row on every page, and the page count in the footer.
            for (const QString& heading : {"Date", "Description", "Avail", "Purch", "Sold", "P.Ret", "S.Ret",
                                           "Margin", "Remain"})
                QVERIFY2(t.contains(heading), qPrintable(QStringLiteral("page %1 lacks %2").arg(page).arg(heading)));
            // The total has to be the final page count even on page 1, not the number of pages
            // laid out so far.
            QVERIFY(t.contains(QStringLiteral("Page %1 of %2").arg(page).arg(sizes.size())));
            if (page > 1)
                QVERIFY(t.contains("PRODUCT LEDGER REPORT - SALES - Dukan Store"));
        }
        // The totals, on the first page, cover all 200 rows.
        const QString first = text(pdf, 1);
        // With 200 rows selling 3 each, 600.00 are sold; the margin and available totals come to
        // 4.50 and 7 per row. A total taken over the first page alone would fall short.
        QVERIFY(first.contains("Total Records: 200"));
        QVERIFY(first.contains("Total Sold: 600.00"));
        QVERIFY(first.contains("Total Margin: 900.00"));
        QVERIFY(first.contains("Total Available: 1400.00"));
        QVERIFY(first.contains("Total Purchased: 0.00"));
        QCOMPARE(count(all, "Total Sold:"), 1);
        // The closing line is looked for on the last page.
        QVERIFY(text(pdf, sizes.size()).contains("Generated by Dukan Store"));
    }

    // Read from the table and written page by page on a report's worker, the
    // report reads as the one built whole from the same rows, on every page.
    void workerReportMatchesTheWholeOne_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("overall, every row") << "overall" << false;
        QTest::newRow("sales of one product, searched, in a period") << "sales" << true;
    }
    void workerReportMatchesTheWholeOne()
    {
        QFETCH(QString, type);
        QFETCH(bool, filtered);
        TestEnv::freshDatabase();
        const QList<ProductLedgerModel> rows = busyLedger(900);
        // One transaction covers all 900 rows, and it is committed before the job starts so that
        // they are in the table when the worker reads.
        sql::exec("BEGIN");
        seed(rows);
        sql::exec("COMMIT");
        ProductLedgerFilter filter;
        if (filtered) {
            filter.itemCode = 1001;
            // The descriptions spell it "Customer", so the search must ignore case to find
            // anything. It also drops the purchases, whose text names no customer.
            filter.searchText = QStringLiteral("CUSTOMER");
            filter.dateRange = std::pair(QDateTime(QDate(2024, 3, 3), QTime(0, 0)), QDateTime(QDate(2024, 3, 20), QTime(0, 0)));
        }
        // The expected rows are picked in memory by the same filter and type rule, so the two
        // reports differ in how their rows are fetched and written, not in what they should hold.
        QList<ProductLedgerModel> expected;
        QHash<QString, bool> dayIn;
        for (const ProductLedgerModel& m : rows)
            if (filter.passes(m, dayIn) && ProductLedgerReport::keeps(m, type))
                expected << m;
        // The heading keeps item code 1001 and its own period even where the filter differs; it
        // only has to be the same for both reports.
        ProductLedgerReport::Heading h = heading();
        h.reportType = type;
        const QString whole = save(ProductLedgerReport::build(expected, h), "whole.pdf");

        // These hooks must be in place before the job starts: with no printer the job saves a
        // file, and the asker supplies the path in place of a dialog.
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([](QWidget*, const QString&, const QString&) -> QString { return TestEnv::dir() + "/job.pdf"; });
        QWidget page;
        std::optional<Printing::Outcome> out;
        // The filter and heading are copied into the writing step, while the result goes into a
        // local by reference, so this function has to wait for it.
        ReportJob::start(
            &page, QStringLiteral("Product Ledger Report"), {},
            [filter, h](const ReportRun& run) { ProductLedgerReport::write(filter, h, run); },
            [&out](const Printing::Outcome& o) { out = o; });
        // The wait keeps the event loop running, for up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(out.has_value(), 60000);
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
        QCOMPARE(int(out->kind), int(Printing::Outcome::Kind::Saved));
        const int pages = int(pageSizes(whole).size());
        // A minimum length keeps the comparison from passing on two nearly empty reports.
        QVERIFY2(pages >= (filtered ? 3 : 20), qPrintable(QString::number(pages)));
        // Also proves the page counts equal, so the loop below leaves no extra page unread.
        QCOMPARE(pageSizes(out->path), pageSizes(whole));
        for (int p = 1; p <= pages; ++p)
            QCOMPARE(text(out->path, p), text(whole, p));
    }

    void headingLines()
    {
        const QString t = text(save(ProductLedgerReport::build(sales(3), heading()), "head.pdf"));
        for (const char* line : {"PRODUCT LEDGER REPORT", "Report Type: SALES", "Dukan Store", "Item Code: 1001",
                                 "Period: 03-01-2024 to 03-05-2024", "Report Date: 03-06-2024", "Total Records: 3",
                                 "Page 1 of 1"})
            QVERIFY2(t.contains(QLatin1String(line)), line);
    }

    void noBusinessRecordOrFilters()
    {
        ProductLedgerReport::Heading h;
        const QList<ProductLedgerModel> rows = {row(1, 5, "", "")};
        const QString t = text(save(ProductLedgerReport::build(rows, h), "bare.pdf"));
        QVERIFY(t.contains("Shop Name"));
        QVERIFY(t.contains("Generated by System"));
        QVERIFY(t.contains("Report Type: OVERALL"));
        QVERIFY(!t.contains("Item Code:"));
        QVERIFY(!t.contains("Period:"));
        QVERIFY(t.contains("Report Date: " + QDate::currentDate().toString("MM-dd-yyyy")));
        // An empty date and description print as "-", missing numbers as 0.00.
        QVERIFY(t.contains("-"));
        QVERIFY(t.contains("0.00"));
    }

    void longAndArabicDescriptionsPrintWhole()
    {
        const QString longText = QStringLiteral("Purchased 12.00 from Wholesale Traders of the Old City Market "
                                                "near the Main Bazaar (Invoice #99123)");
        const QString arabic = QStringLiteral("بيع إلى علي");
        // The first row is a purchase under a "sales" heading and must still print: build() takes
        // the rows as given, and narrowing them is up to the caller.
        const QList<ProductLedgerModel> rows = {row(1, 1, longText, "03-02-2024", 0, 12),
                                                row(2, 1, arabic, "03-03-2024", 2)};
        const QString t = text(save(ProductLedgerReport::build(rows, heading()), "wrap.pdf")).simplified();
        // The last word shows that the end of the wrapped text was not cut off.
        for (const char* word : {"Wholesale", "Traders", "Market", "Bazaar", "#99123)"})
            QVERIFY2(t.contains(QLatin1String(word)), word);
        QVERIFY(t.contains(QStringLiteral("علي")));
    }

    // Right to left the table runs from the right edge: "#" rightmost, "Remain" leftmost.
    void rightToLeftMirrorsThePage_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::newRow("ltr") << false;
        QTest::newRow("rtl") << true;
    }
    void rightToLeftMirrorsThePage()
    {
        QFETCH(bool, rtl);
        ProductLedgerReport::Heading h = heading();
        h.rightToLeft = rtl;
        const QString pdf = save(ProductLedgerReport::build(sales(2), h), "dir.pdf");
        // With -bbox, pdftotext lists each word with its coordinates, and "-" sends the result to
        // standard output.
        const QString bbox = run("pdftotext", {"-bbox", pdf, "-"});
        // Gives the left edge of the first word that matches in full, or -1 if there is none. "#"
        // therefore finds the column heading and not an invoice number such as "#1)".
        auto xOf = [&bbox](const QString& word) {
            const QRegularExpression re(QStringLiteral("<word xMin=\"([\\d.]+)\"[^>]*>") + QRegularExpression::escape(word)
                                        + QStringLiteral("</word>"));
            const auto m = re.match(bbox);
            return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
        };
        const qreal remain = xOf("Remain");
        const qreal hash = xOf("#");
        const qreal title = xOf("PRODUCT");
        const qreal shop = xOf("Dukan");
        // Without this check a missing word would count as lying at -1, and a comparison below
        // could pass by accident.
        QVERIFY(remain >= 0 && hash >= 0 && title >= 0 && shop >= 0);
        // Left to right "#" comes before "Remain", so the comparison is false, as rtl is;
        // mirrored, both are true. The shop name and title swap sides in the same way.
        QCOMPARE(hash > remain, rtl);
        QCOMPARE(shop > title, rtl);
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after it, as the last
// line does.
DIRU_TEST_MAIN(TestLedgerReport)
#include "tst_ledgerreport.moc"
