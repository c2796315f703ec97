/*
 * Exercises the product import end to end: each test builds a workbook on disk or in memory, runs
 * the import or the spreadsheet reader on it, and compares the result object, the messages and the
 * database rows. Helpers at the top write .xlsx files with libxlsxwriter and then swap or drop
 * single zip entries with minizip, which yields workbooks the writer itself would not produce.
 * Tests for the .xls path put a shell script in place of the helper process that reads such files.
 * Tests share one sync server, while a new database state and sign-in come before each run, so
 * counts over whole tables are meaningful. Sheet rows count from 1 as in the failure reports,
 * whereas columns in SheetData count from 0.
 */
#include "ProductsFixtures.h"
#include "XlsFixture.h"

#include "core/Sql.h"
#include "core/TextBounds.h"
#include "products/ImportExportService.h"
#include "products/ProductImportJob.h"
#include "products/ProductsController.h"
#include "products/SpreadsheetReader.h"

#include <QApplication>
#include <QDir>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <xlsxwriter.h>

using namespace fixtures;

namespace {

// A cell to write: text, a number, a boolean, a formatted cell without a value,
// or a number shown with a built-in (or custom) number format.
struct Blank {};
// The number format is taken from custom when that is not empty, and numFmt is ignored then.
// Formatted{45366, 14} writes the number 45366 with built-in format 14; the stored value stays a
// plain number either way.
struct Formatted {
    double value;
    int numFmt;
    QByteArray custom = {};
};
using Value = std::variant<QString, double, bool, Blank, Formatted>;
// The column is a single capital letter, turned into an index by subtracting 'A', so 'H' gives 7
// and columns past Z can't be expressed here.
struct XCell {
    int row; // 1-based, as the sheet shows it
    char col;
    Value value;
};

// Writes the cells to a sheet named Products and, when secondSheet is not empty, a further sheet
// after it. With inlineStrings the cells must be listed in ascending row order, because
// libxlsxwriter's constant memory mode flushes a row as soon as a later one is begun.
bool writeXlsx(const QString& path, const QList<XCell>& cells, bool inlineStrings = false,
               const QList<XCell>& secondSheet = {})
{
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE; // constant memory writes inline strings
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    // A blank cell needs a format: libxlsxwriter leaves out a blank written without one. The
    // border gives Blank cells a real entry in the sheet, which differs from a cell that is simply
    // absent.
    lxw_format* boxed = workbook_add_format(wb);
    format_set_border(boxed, LXW_BORDER_THIN);
    const auto fill = [&](lxw_worksheet* ws, const QList<XCell>& list) {
        for (const XCell& c : list) {
            const lxw_row_t r = lxw_row_t(c.row - 1);
            const lxw_col_t col = lxw_col_t(c.col - 'A');
            if (const auto* s = std::get_if<QString>(&c.value))
                worksheet_write_string(ws, r, col, s->toUtf8().constData(), nullptr);
            else if (const auto* d = std::get_if<double>(&c.value))
                worksheet_write_number(ws, r, col, *d, nullptr);
            else if (const auto* b = std::get_if<bool>(&c.value))
                worksheet_write_boolean(ws, r, col, *b, nullptr);
            else if (const auto* f = std::get_if<Formatted>(&c.value)) {
                // Each formatted cell gets a format object of its own, so one cell's number format
                // can't change another's. The workbook owns the formats and frees them when it is
                // closed.
                lxw_format* shown = workbook_add_format(wb);
                if (f->custom.isEmpty())
                    format_set_num_format_index(shown, uint8_t(f->numFmt));
                else
                    format_set_num_format(shown, f->custom.constData());
                worksheet_write_number(ws, r, col, f->value, shown);
            } else
                worksheet_write_blank(ws, r, col, boxed);
        }
    };
    // The order in which sheets are added is their order in the workbook, and it also names the
    // parts: the first becomes sheet1.xml, the second sheet2.xml. Tests that address these parts
    // by name depend on it.
    fill(workbook_add_worksheet(wb, "Products"), cells);
    if (!secondSheet.isEmpty())
        fill(workbook_add_worksheet(wb, "Other"), secondSheet);
    // Closing is what assembles the file and frees the workbook, so an error in writing the file
    // shows up here.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// Copies a zip archive, replacing (or dropping, with a null value) some entries.
bool rewriteZip(const QString& from, const QString& to, const QMap<QString, QByteArray>& replace)
{
    // The source is read while the target is being written, so the two paths must differ.
    unzFile in = unzOpen64(QFile::encodeName(from).constData());
    zipFile out = zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE);
    if (!in || !out)
        return false;
    // Only entries that exist in the source are visited. A name in replace that the source lacks
    // is therefore not added, and the caller has to start from an archive that already has the
    // part.
    for (int rc = unzGoToFirstFile(in); rc == UNZ_OK; rc = unzGoToNextFile(in)) {
        char name[512];
        unz_file_info64 info;
        unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        QByteArray data;
        unzOpenCurrentFile(in);
        char buf[8192];
        // The read returns 0 at the end of the entry and a negative number on an error; both end
        // the loop.
        for (int n; (n = unzReadCurrentFile(in, buf, sizeof buf)) > 0;)
            data.append(buf, n);
        unzCloseCurrentFile(in);
        const QString key = QString::fromUtf8(name);
        // Null and empty mean different things here: QByteArray() drops the entry, while an empty
        // but non-null array would keep it with no content. Entries not named in replace are
        // copied as they are.
        if (replace.contains(key)) {
            if (replace.value(key).isNull())
                continue;
            data = replace.value(key);
        }
        zip_fileinfo zi = {};
        // Entries are deflated at level 6. Long repeated content shrinks to almost nothing this
        // way, which the tests on oversized parts need for their files to stay below 1 MiB.
        zipOpenNewFileInZip64(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
        zipWriteInFileInZip(out, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(out);
    }
    unzClose(in);
    // zipClose writes the central directory, without which the archive can't be opened, so its
    // result decides whether the copy succeeded.
    return zipClose(out, nullptr) == ZIP_OK;
}

// Returns the unpacked content of one entry, matching its name case-sensitively. An archive that
// can't be opened or an entry that isn't there gives an empty array, not an error.
QByteArray zipEntry(const QString& zip, const QString& name)
{
    unzFile in = unzOpen64(QFile::encodeName(zip).constData());
    QByteArray data;
    if (in && unzLocateFile(in, name.toUtf8().constData(), 1) == UNZ_OK && unzOpenCurrentFile(in) == UNZ_OK) {
        char buf[8192];
        for (int n; (n = unzReadCurrentFile(in, buf, sizeof buf)) > 0;)
            data.append(buf, n);
        unzCloseCurrentFile(in);
    }
    if (in)
        unzClose(in);
    return data;
}

// A workbook whose first sheet holds the given <sheetData> rows (and, when
// given, the given shared strings).
bool writeSheetXml(const QString& path, const QByteArray& rows, const QByteArray& strings = {})
{
    // The base workbook gets a name derived from the target, since rewriteZip can't write over the
    // file it reads.
    const QString base = path + ".base.xlsx";
    // The one text cell matters: it makes the writer create xl/sharedStrings.xml, which rewriteZip
    // could otherwise not replace.
    if (!writeXlsx(base, {{1, 'A', QStringLiteral("Product Name")}}))
        return false;
    QMap<QString, QByteArray> parts{
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
         "spreadsheetml/2006/main\"><sheetData>" + rows + "</sheetData></worksheet>"}};
    // When no strings are given, the base's own table stays in place, holding just "Product Name".
    if (!strings.isEmpty())
        parts.insert("xl/sharedStrings.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/"
                     "spreadsheetml/2006/main\">" + strings + "</sst>");
    return rewriteZip(base, path, parts);
}

// A valid .xls workbook with one product row.
QString oneRowXls(const QString& path)
{
    // Cells for xls::write count rows and columns from 0, so {1, 0} is cell A2 and {1, 7} is H2.
    // On failure the path returned is empty, which callers check before going on.
    return xls::write(path, {{"Products", {{1, 0, QStringLiteral("Tea")}, {1, 1, 1}, {1, 5, 1}, {1, 6, 2}, {1, 7, 1}}}})
        ? path
        : QString();
}

} // namespace

// Qt Test runs each private slot as a test, except initTestCase and init, and calls it once for
// each row its _data partner adds. Signed-in state, database and test files come from the
// fixtures, so a test should create what it needs itself rather than rely on the one before it.
class TestImport : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Files go to the test environment's directory. Several tests use the same names, such as
    // one.xls and base.xlsx, so each writes its file before reading it.
    static QString file(const QString& name) { return QDir(TestEnv::dir()).filePath(name); }
    // The seeded row has brand "Brand X", quantity 100 and status synced. Those fixed values let a
    // test tell what an import replaced, what it kept, and that the row was touched.
    static void seedProduct(qint64 id, qint64 code, qint64 branch, int deleted = 0)
    {
        sql::exec("INSERT INTO products (id, item_code, item_name, brand, unit, quantity, branchId, server_id, "
                  "is_deleted, sync_status) VALUES (?,?,'Seeded','Brand X','kg',100,?,?,?, 'synced')",
                  {id, code, branch, QString(QStringLiteral("seed-") + QString::number(id)), deleted});
    }
    // A refused file is reported as a single failure whose row is "All". An empty string comes
    // back for anything else, so a comparison with an expected message also fails when rows were
    // handled one by one.
    static QString fileError(const ImportResult& r)
    {
        return r.failed.size() == 1 && r.failed.first().row == "All" ? r.failed.first().error : QString();
    }

private slots:
    // Runs once before the tests. If the server can't start, Qt Test skips the test functions
    // instead of letting each of them fail on its own.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        // Runs before each test and each data row. The clean start comes first so that the sign-in
        // applies to the new state; tests then work in branch 7.
        freshStart(server);
        signIn();
    }

    // Every rule and message, new rows and updates, blank rows and sparse cells.
    void importsRows_data()
    {
        // The same cells go through both ways a workbook can store text, in a shared table or in
        // the cell itself, and must give identical results.
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void importsRows()
    {
        QFETCH(bool, inlineStrings);
        ProductsController pc;
        // Three rows that share the product table but not the outcome: codes 5555 and 6666 must
        // not count as known in branch 7, while 7777 must be found and updated.
        seedProduct(1, 5555, 8);    // another branch
        seedProduct(2, 6666, 7, 1); // deleted
        seedProduct(3, 7777, 7);
        QVERIFY(pc.reloadLists());
        QList<XCell> cells = {
            {1, 'A', QStringLiteral("Product Name")}, {1, 'B', QStringLiteral("Item Code")},
            {1, 'J', QStringLiteral("Low Quantity Threshold")},
            // 2: a full new row
            {2, 'A', QStringLiteral("Tea")}, {2, 'B', 1001.0}, {2, 'C', QStringLiteral(" Lipton ")},
            {2, 'D', QStringLiteral("Drinks")}, {2, 'E', QStringLiteral("Unilever")}, {2, 'F', 100.0},
            {2, 'G', 120.0}, {2, 'H', 5.0}, {2, 'I', QStringLiteral("box")}, {2, 'J', 3.0},
            // 3: left out of the sheet altogether (a blank row, no failure)
            {4, 'A', QStringLiteral("NoCode")}, {4, 'F', 1.0},
            {5, 'A', QStringLiteral("BadCode")}, {5, 'B', 12.5},
            {6, 'A', QStringLiteral("Word")}, {6, 'B', QStringLiteral("abc")},
            {7, 'A', QStringLiteral("NoPrice")}, {7, 'B', 1002.0}, {7, 'F', Blank{}}, {7, 'G', 5.0},
            {8, 'A', QStringLiteral("ZeroSale")}, {8, 'B', 1003.0}, {8, 'F', 10.0}, {8, 'G', 0.0},
            {9, 'A', QStringLiteral("NoQty")}, {9, 'B', 1004.0}, {9, 'F', 10.0}, {9, 'G', 12.0}, {9, 'H', Blank{}},
            {10, 'A', QStringLiteral("NegQty")}, {10, 'B', 1005.0}, {10, 'F', 10.0}, {10, 'G', 12.0}, {10, 'H', -1.0},
            {11, 'A', QStringLiteral("Equal")}, {11, 'B', 1006.0}, {11, 'F', 10.0}, {11, 'G', 10.0}, {11, 'H', 1.0},
            // 12: texts everywhere, a zero quantity, a word for the threshold
            {12, 'A', QStringLiteral("  Spaced  ")}, {12, 'B', QStringLiteral(" 00077 ")},
            {12, 'F', QStringLiteral(" 5 ")}, {12, 'G', QStringLiteral("7.5")}, {12, 'H', QStringLiteral("0")},
            {12, 'J', QStringLiteral("lots")},
            // 13: the code of row 2 again: updates it
            {13, 'A', QStringLiteral("Tea again")}, {13, 'B', 1001.0}, {13, 'F', 200.0}, {13, 'G', 250.0},
            {13, 'H', 9.0},
            // 14-16: sparse rows; codes known only in another branch, only deleted, and in this branch
            {14, 'A', QStringLiteral("Elsewhere")}, {14, 'B', 5555.0}, {14, 'F', 1.0}, {14, 'G', 2.0}, {14, 'H', 1.0},
            {15, 'A', QStringLiteral("Was deleted")}, {15, 'B', 6666.0}, {15, 'F', 1.0}, {15, 'G', 2.0},
            {15, 'H', 1.0}, {15, 'J', -4.0},
            {16, 'A', QStringLiteral("Known")}, {16, 'B', 7777.0}, {16, 'F', 3.0}, {16, 'G', 4.5}, {16, 'H', 2.25},
            {16, 'J', 1.5},
            // 17: a boolean cell reads as its text
            {17, 'A', true}, {17, 'B', 1234.0}, {17, 'F', 1.0}, {17, 'G', 2.0}, {17, 'H', 1.0},
            {18, 'A', QStringLiteral("   ")}, {18, 'B', 1.0},
            {19, 'C', Blank{}}, // formatted but empty: not a row to report
        };
        const QString path = file("products.xlsx");
        QVERIFY(writeXlsx(path, cells, inlineStrings));
        // Makes sure that this run really covers inline strings; otherwise both data rows could
        // silently test the same storage.
        if (inlineStrings)
            QVERIFY(zipEntry(path, "xl/worksheets/sheet1.xml").contains("inlineStr"));

        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QStringList failures;
        for (const ImportFailure& f : r.failed)
            failures << f.row + " | " + f.product + " | " + f.error;
        // Failures keep the order of the sheet, and a row reports just the first rule it breaks:
        // row 4 also lacks a sale price and a quantity, yet only its code is named. The product is
        // shown as typed, so row 18 keeps its three blanks. Rows 3 and 19 are absent because blank
        // rows are not reported.
        QCOMPARE(failures, (QStringList{
                               "4 | NoCode | Item Code is required",
                               "5 | BadCode | Item Code must be a valid number",
                               "6 | Word | Item Code must be a valid number",
                               "7 | NoPrice | Purchase Price must be a positive number",
                               "8 | ZeroSale | Sale Price must be a positive number",
                               "9 | NoQty | Quantity is required",
                               "10 | NegQty | Quantity must be zero or positive",
                               "11 | Equal | Sale Price must be greater than Purchase Price",
                               "18 |     | Product Name is required",
                           }));
        // The sums close: rows 2 to 19 are 18 rows, less the blank rows 3 and 19 makes 16, which
        // are 9 failures, 5 new products and 2 updates.
        QCOMPARE(r.newCount(), 5);     // rows 2, 12, 14, 15, 17
        QCOMPARE(r.updatedCount(), 2); // rows 13, 16
        // Successes also follow the sheet: index 0 is row 2, index 1 is row 12, and index 2 is row
        // 13, which updates the product that row 2 created.
        QCOMPARE(r.successful.at(0).isNew, true);
        QCOMPARE(r.successful.at(2).isNew, false);

        // Limits the lookup to live rows of branch 7, so codes 5555 and 6666 give the newly
        // imported product and not the seeded one with the same code.
        const auto byCode = [](qint64 code) {
            return sql::queryOne("SELECT * FROM products WHERE item_code = ? AND branchId = 7 AND is_deleted = 0",
                                 {code});
        };
        const sql::Row tea = byCode(1001);
        QCOMPARE(tea.value("item_name").toString(), QStringLiteral("Tea again"));
        QCOMPARE(tea.value("quantity").toDouble(), 9.0); // replaced, not added
        // The margin is the sale price less the purchase price of the later row: 250 - 200 = 50.
        QCOMPARE(tea.value("margin").toDouble(), 50.0);
        // An absent threshold is not treated like an absent brand or unit. Row 2 set it to 3, but
        // row 13 has no cell in column J, and the update puts it at the default of 10.
        QCOMPARE(tea.value("low_quantity_threshold").toDouble(), 10.0);
        QCOMPARE(tea.value("brand").toString(), QStringLiteral("Lipton")); // kept from row 2, trimmed
        QCOMPARE(tea.value("unit").toString(), QStringLiteral("box"));
        QCOMPARE(tea.value("sync_status").toString(), QStringLiteral("pending"));
        QCOMPARE(tea.value("date").toString(), Constants::dateformate());

        // The code cell holds the text " 00077 ", which is trimmed and read as the number 77, so
        // it is stored without its leading zeros.
        const sql::Row spaced = byCode(77);
        QCOMPARE(spaced.value("item_name").toString(), QStringLiteral("Spaced"));
        QCOMPARE(spaced.value("quantity").toDouble(), 0.0);
        // The word "lots" is no number, yet the row is accepted: a threshold that can't be used
        // falls back to 10 instead of failing the row.
        QCOMPARE(spaced.value("low_quantity_threshold").toDouble(), 10.0);
        QVERIFY(spaced.value("brand").isNull()); // no value: no text

        QCOMPARE(byCode(5555).value("item_name").toString(), QStringLiteral("Elsewhere"));
        // The negative threshold of row 15, -4, falls back to 10 as well.
        QCOMPARE(byCode(6666).value("low_quantity_threshold").toDouble(), 10.0);
        const sql::Row known = byCode(7777);
        // The id is still that of the seeded product, so the row was updated in place rather than
        // deleted and inserted again.
        QCOMPARE(known.value("id").toLongLong(), 3LL);
        QCOMPARE(known.value("item_name").toString(), QStringLiteral("Known"));
        QCOMPARE(known.value("brand").toString(), QStringLiteral("Brand X"));
        QCOMPARE(known.value("quantity").toDouble(), 2.25);
        QCOMPARE(known.value("low_quantity_threshold").toDouble(), 1.5);
        QCOMPARE(byCode(1234).value("item_name").toString(), QStringLiteral("true"));
        // Three seeded products plus five new ones. The two updates add no row, and the deleted
        // product and the one of the other branch remain beside their namesakes.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 3 + 5);
        // The controller finds the new product without a reload by the test, so the import must
        // leave the controller's lists current.
        QVERIFY(pc.findByItemCode(77, 7));
    }

    // Item codes as whole numbers; prices and quantities as finite numbers.
    void readsCellsAsTheImportDoes_data()
    {
        // The result column holds either the item code that was read or the message of the
        // refusal. The price goes into the purchase price column, while the sale price is fixed at
        // 1000.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("name");
        const QString tea = QStringLiteral("Tea");
        QTest::newRow("zeros and blanks") << " 00123 " << " 5 " << "123" << tea;
        QTest::newRow("signs") << "-5" << "+5" << "-5" << tea;
        // A 0x prefix is understood in a code: 0x1F is 1 * 16 + 15 = 31. A price may end in a bare
        // decimal point.
        QTest::newRow("hexadecimal") << "0x1F" << "5." << "31" << tea;
        QTest::newRow("a decimal point") << "12.5" << "5" << "Item Code must be a valid number" << tea;
        QTest::newRow("an exponent") << "1e3" << "5" << "Item Code must be a valid number" << tea;
        // An exponent is refused in a code but accepted in a price: 1e1 is 10, which stays below
        // the sale price of 1000.
        QTest::newRow("exponent price") << "1" << "1e1" << "1" << tea;
        QTest::newRow("infinite price") << "1" << "Infinity" << "Purchase Price must be a positive number" << tea;
        // Thousands separators are not stripped, so "1,200" is no number rather than 1200 or 1.
        QTest::newRow("separators") << "1" << "1,200" << "Purchase Price must be a positive number" << tea;
        // The bound is inclusive: a name of exactly TextBounds::name characters passes, and one
        // more character is refused.
        QTest::newRow("a name at the bound") << "1" << "5" << "1" << QString(TextBounds::name, QLatin1Char('n'));
        QTest::newRow("a name past it") << "1" << "5"
                                        << QStringLiteral("Product Name is too long: at most %1 characters").arg(TextBounds::name)
                                        << QString(TextBounds::name + 1, QLatin1Char('n'));
    }
    void readsCellsAsTheImportDoes()
    {
        QFETCH(QString, code);
        QFETCH(QString, price);
        QFETCH(QString, result);
        QFETCH(QString, name);
        // The sheet is built in memory, which leaves file reading out of the test. Rows are keyed
        // from 1 and columns from 0, so 5 is column F, 6 is G and 7 is H.
        SheetData sheet;
        sheet.rows[2] = {{0, name}, {1, code}, {5, price}, {6, QStringLiteral("1000")},
                         {7, QStringLiteral("1")}};
        sheet.lastRow = 2;
        QString got;
        // Success returns a product and failure throws RowError. Both end up as one string, so a
        // code accepted by mistake shows up as a mismatch with the expected message and the other
        // way round.
        try {
            got = QString::number(*ImportExportService::_validateAndCreateProduct(sheet, 2, 7).item_code);
        } catch (const ImportExportService::RowError& e) {
            got = QString::fromStdString(e.what());
        }
        QCOMPARE(got, result);
    }

    // Only the first sheet in the workbook's own order is read, whatever its part is named.
    void firstSheetInWorkbookOrder()
    {
        ProductsController pc;
        const QString plain = file("two.xlsx");
        QVERIFY(writeXlsx(plain, {{2, 'A', QStringLiteral("Not me")}},
                          false,
                          {{2, 'A', QStringLiteral("Me")}, {2, 'B', 42.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                           {2, 'H', 3.0}}));
        // Exchanges the targets of the two sheet relationships and leaves the sheet order in
        // workbook.xml alone, so the first sheet now lives in sheet2.xml. The detour through TMP
        // is needed: replacing sheet1 by sheet2 directly would leave both names equal, and the
        // next replacement would turn both into sheet1.
        QByteArray rels = zipEntry(plain, "xl/_rels/workbook.xml.rels");
        rels.replace("worksheets/sheet1.xml", "worksheets/TMP").replace("worksheets/sheet2.xml", "worksheets/sheet1.xml")
            .replace("worksheets/TMP", "worksheets/sheet2.xml");
        const QString swapped = file("swapped.xlsx");
        QVERIFY(rewriteZip(plain, swapped, {{"xl/_rels/workbook.xml.rels", rels}}));
        // Reading the wrong part could not pass unnoticed, as "Not me" has no item code and would
        // be reported as a failure.
        const ImportResult r = ImportExportService::_processImportFile(swapped, pc);
        QCOMPARE(r.failed.size(), 0);
        QCOMPARE(r.newCount(), 1);
        QCOMPARE(*r.successful.first().product.item_name, QStringLiteral("Me"));
    }

    // Covers whole numbers, fractions and a code stored as text in the old format. The second
    // sheet has a name without a code, so reading it would add a failure to the list.
    void xlsWorkbook()
    {
        ProductsController pc;
        const QString path = file("old.xls");
        QVERIFY(xls::write(path, {{"Products",
                                   {{0, 0, QStringLiteral("Product Name")}, {0, 1, QStringLiteral("Item Code")},
                                    {1, 0, QStringLiteral("Sugar")}, {1, 1, 2001}, {1, 5, 50.5}, {1, 6, 60},
                                    {1, 7, 0.75}, {1, 8, QStringLiteral("kg")},
                                    {3, 0, QStringLiteral("Salt")}, {3, 1, QStringLiteral("2002")}, {3, 5, 1},
                                    {3, 6, 1}, {3, 7, 1}}},
                                  {"Second", {{1, 0, QStringLiteral("Ignored")}}}}));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QStringList failures;
        for (const ImportFailure& f : r.failed)
            failures << f.row + " | " + f.product + " | " + f.error;
        // Salt was written at index 3, counted from 0, and is reported as row 4 as Excel shows it.
        // The blank row before it is not reported. Its two prices are both 1, and equal prices are
        // refused.
        QCOMPARE(failures, (QStringList{"4 | Salt | Sale Price must be greater than Purchase Price"}));
        QCOMPARE(r.newCount(), 1);
        const sql::Row sugar = sql::queryOne("SELECT * FROM products WHERE item_code = 2001");
        QCOMPARE(sugar.value("item_name").toString(), QStringLiteral("Sugar"));
        QCOMPARE(sugar.value("p_price").toDouble(), 50.5);
        QCOMPARE(sugar.value("s_price").toDouble(), 60.0);
        QCOMPARE(sugar.value("quantity").toDouble(), 0.75);
        QCOMPARE(sugar.value("unit").toString(), QStringLiteral("kg"));
    }

    // A file that can't be read as a workbook changes nothing and says why.
    void unreadableFiles_data()
    {
        // The kind selects how the file is spoiled in the test body. The error is only the
        // beginning of the expected message, so detail that follows may differ.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("text file") << "text" << "Failed to process file: The file is not an Excel workbook (.xlsx or .xls)";
        QTest::newRow("truncated xlsx") << "truncated" << "Failed to process file: The workbook is damaged";
        QTest::newRow("corrupted sheet") << "corrupt" << "Failed to process file: The workbook is damaged";
        QTest::newRow("zip without a workbook") << "noworkbook" << "Failed to process file: The workbook has no part";
        QTest::newRow("damaged xls") << "xls" << "Failed to process file: The ";
        QTest::newRow("missing file") << "missing" << "Failed to process file: The file could not be read";
    }
    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, error);
        ProductsController pc;
        // A workbook that would import one product is the starting point, so whatever is refused
        // afterwards is due to the change made to it.
        const QString good = file("good.xlsx");
        QVERIFY(writeXlsx(good, {{2, 'A', QStringLiteral("Tea")}, {2, 'B', 1.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                                 {2, 'H', 1.0}}));
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        const QString path = file("bad.xlsx");
        if (kind == "text") {
            bytes = "Product Name,Item Code\nTea,1\n";
        } else if (kind == "truncated") {
            // A zip archive keeps its directory at the end, so cutting off the second half leaves
            // no list of entries.
            bytes.truncate(bytes.size() / 2);
        } else if (kind == "corrupt") {
            QVERIFY(rewriteZip(good, path, {{"xl/worksheets/sheet1.xml", QByteArray(4000, 'x')}}));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
            // The entry's name comes first in its local header and is 24 characters long, so an
            // offset of 40 lies 16 bytes behind the end of the name. Exclusive or with a nonzero
            // value changes each of the 16 bytes for certain.
            const int at = bytes.indexOf("xl/worksheets/sheet1.xml") + 40; // inside its compressed data
            for (int i = 0; i < 16; ++i)
                bytes[at + i] = char(bytes.at(at + i) ^ 0x5A);
        } else if (kind == "noworkbook") {
            // The null array makes rewriteZip leave out xl/workbook.xml, so the archive itself
            // stays readable but doesn't say which sheets it has.
            QVERIFY(rewriteZip(good, path, {{"xl/workbook.xml", QByteArray()}}));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        } else if (kind == "xls") {
            bytes = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\x07');
        }
        // The bytes in memory replace whatever rewriteZip put at this path. For "missing" the test
        // writes nothing.
        if (kind != "missing") {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QVERIFY2(fileError(r).startsWith(error), qPrintable(fileError(r)));
        QCOMPARE(r.failed.first().product, QStringLiteral("File processing"));
        QVERIFY(r.successful.isEmpty());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // A cell reference outside the sheet refuses the file at once: no walk up
    // to it, no overflow of the row or column number.
    void refusesCellsOutsideTheSheet_data()
    {
        // Rows run from 1 to 1048576 and columns from A to XFD. The cases step just past these
        // limits, far past them, and past what an int can hold, and the message quotes the text
        // found in the file.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("error");
        const QString damaged = QStringLiteral("The workbook is damaged (");
        QTest::newRow("row past the last one")
            << QByteArray(R"(<row r="2000000000"><c t="inlineStr"><is><t>Tea</t></is></c></row>)")
            << damaged + "the row number \"2000000000\" lies outside the sheet)";
        QTest::newRow("cell row past an int") << QByteArray(R"(<row><c r="A2147483647"><v>1</v></c></row>)")
                                              << damaged + "the row number \"2147483647\" lies outside the sheet)";
        QTest::newRow("cell row past the last one") << QByteArray(R"(<row><c r="B1048577"><v>1</v></c></row>)")
                                                    << damaged + "the row number \"1048577\" lies outside the sheet)";
        QTest::newRow("row zero") << QByteArray(R"(<row r="0"><c><v>1</v></c></row>)")
                                  << damaged + "the row number \"0\" lies outside the sheet)";
        // XFD is column 24 * 676 + 6 * 26 + 4 = 16384, the last one, so XFE is the first column
        // outside.
        QTest::newRow("column past XFD") << QByteArray(R"(<row><c r="XFE2"><v>1</v></c></row>)")
                                         << damaged + "the cell reference \"XFE2\" lies outside the sheet)";
        // Counted in base 26, seven letters Z already exceed the largest 32-bit int, so the bound
        // has to be checked while the letters are being added up and not afterwards.
        QTest::newRow("column letters past an int")
            << QByteArray(R"(<row><c r="ZZZZZZZZZ2"><v>1</v></c></row>)")
            << damaged + "the cell reference \"ZZZZZZZZZ2\" lies outside the sheet)";
        // A row without a number takes the one after its predecessor, here 1048576 + 1. There is
        // no number in the file to quote, hence the more general message.
        QTest::newRow("numberless row after the last")
            << QByteArray(R"(<row r="1048576"/><row><c t="inlineStr"><is><t>Tea</t></is></c></row>)")
            << damaged + "a cell lies outside the sheet)";
    }
    void refusesCellsOutsideTheSheet()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, error);
        ProductsController pc;
        const QString path = file("far.xlsx");
        QVERIFY(writeSheetXml(path, rows));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(fileError(r), "Failed to process file: " + error);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // A sheet declaring entities (a few bytes that could unfold to gigabytes) is refused unread.
    void refusesDeclaredEntities()
    {
        ProductsController pc;
        const QString base = file("base.xlsx");
        const QString path = file("entities.xlsx");
        QVERIFY(writeXlsx(base, {{1, 'A', QStringLiteral("Product Name")}}));
        // The entities are deliberately small: &a; gives 8 characters and &b; eight times that,
        // 64. No size limit is reached, so the refusal can only come from the declaration itself.
        QVERIFY(rewriteZip(base, path,
                           {{"xl/worksheets/sheet1.xml",
                             R"(<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaa">)"
                             R"(<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]><worksheet><sheetData><row r="2">)"
                             R"(<c t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)"}}));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(fileError(r), QStringLiteral("Failed to process file: The workbook is damaged "
                                              "(xl/worksheets/sheet1.xml: it declares a document type)"));
    }

    // The last cell of a sheet is read; the empty rows before it are no failures.
    void emptyRowsCostNothing()
    {
        ProductsController pc;
        const QString path = file("sparse.xlsx");
        // Cells without a reference follow the one before them. Row 2 thus has Tea in A and 1 in
        // B, then jumps to F2 and goes on with 2 in G and 3 in H, which makes a complete product.
        // The far row has values in the first and last columns only.
        QVERIFY(writeSheetXml(path, R"(<row r="2"><c t="inlineStr"><is><t>Tea</t></is></c><c><v>1</v></c>)"
                                    R"(<c r="F2"><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>)"
                                    R"(<row r="1048576"><c r="A1048576" t="inlineStr"><is><t>Far</t></is></c>)"
                                    R"(<c r="XFD1048576"><v>7</v></c></row>)"));
        const Result<SheetData> sheet = SpreadsheetReader::readFirstSheet(path);
        QVERIFY2(sheet, qPrintable(sheet.error()));
        // Column 16383, counted from 0, is XFD. The number is handed on as the text "7", as cell
        // values are in SheetData.
        QCOMPARE(sheet->cell(1048576, 16383), std::optional<QString>("7"));
        // The map holds only the two rows that have cells, although the last row number is above a
        // million.
        QCOMPARE(sheet->rows.size(), 2);
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(r.newCount(), 1);
        QCOMPARE(r.failed.size(), 1);
        // "Far" stands alone in its row and lacks a code. None of the empty rows between 2 and
        // 1048576 is reported.
        QCOMPARE(r.failed.first().row + " | " + r.failed.first().error,
                 QStringLiteral("1048576 | Item Code is required"));
    }

    // A small file that unpacks to more than a sheet may hold is refused while it
    // is read, with a message that says so.
    void refusesWorkbooksBeyondWhatASheetHolds_data()
    {
        // Each case goes just over one limit while staying under the others, so the message shows
        // which check stopped the reading.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QString>("error");
        const QString tooLarge = QStringLiteral("Failed to process file: The workbook is too large for an import (");
        const QString split = QStringLiteral("); split it into smaller workbooks");
        // One cell more than the 2,000,000 allowed. The cells have no value and share one row,
        // which is far more than its 16,384 columns, but the expected refusal is for the count.
        QTest::newRow("cells") << "<row r=\"2\">" + QByteArray("<c/>").repeated(2000001) + "</row>" << QByteArray()
                               << tooLarge + "more than 2,000,000 cells" + split;
        QTest::newRow("shared strings") << QByteArray() << QByteArray("<si/>").repeated(2000001)
                                        << tooLarge + "more than 2,000,000 shared texts" + split;
        // One long text read by many cells: the texts handed on add up.
        QByteArray many;
        // 2100 cells refer to the same text of 32,000 characters, 67,200,000 in all, against a
        // limit of 67,108,864. The limit is passed at the 2098th cell. The text is stored once and
        // is itself below the 32,767 allowed for a single one.
        for (int row = 2; row < 2 + 2100; ++row)
            many += "<row r=\"" + QByteArray::number(row) + "\"><c t=\"s\"><v>0</v></c></row>";
        QTest::newRow("total text") << many << "<si><t>" + QByteArray(32000, 'x') + "</t></si>"
                                    << tooLarge + "more than 67,108,864 characters of text" + split;
        // A single text over the limit counts as damage and not as a workbook that is too large,
        // so there is no advice to split it.
        QTest::newRow("one long text")
            << "<row r=\"2\"><c t=\"inlineStr\"><is><t>" + QByteArray(40000, 'x') + "</t></is></c></row>"
            << QByteArray()
            << QStringLiteral("Failed to process file: The workbook is damaged (a text holds more than 32,767 characters)");
    }
    void refusesWorkbooksBeyondWhatASheetHolds()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, strings);
        QFETCH(QString, error);
        ProductsController pc;
        const QString path = file("bomb.xlsx");
        QVERIFY(writeSheetXml(path, rows, strings));
        // Confirms that the file itself is small, so its size on disk can't be the reason for the
        // refusal.
        QVERIFY(QFileInfo(path).size() < 1024 * 1024);
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(fileError(r), error);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // The parts beside the sheet are bounded too, by entries and by size.
    void refusesWorkbookPartsBeyondTheirBounds_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const QString damaged = QStringLiteral("Failed to process file: The workbook is damaged (");
        // 65537 is one entry over the bound. The entries all use the same id, so the bound must
        // count the entries read and not the distinct ids; the relationships below are built the
        // same way.
        QTest::newRow("number formats")
            << "xl/styles.xml"
            << "<styleSheet " + ns + "><numFmts>" + QByteArray("<numFmt numFmtId=\"200\" formatCode=\"0\"/>").repeated(65537)
                   + "</numFmts></styleSheet>"
            << damaged + "xl/styles.xml: more than 65,536 entries)";
        QTest::newRow("cell formats")
            << "xl/styles.xml"
            << "<styleSheet " + ns + "><cellXfs>" + QByteArray("<xf numFmtId=\"0\"/>").repeated(65537)
                   + "</cellXfs></styleSheet>"
            << damaged + "xl/styles.xml: more than 65,536 entries)";
        QTest::newRow("relationships")
            << "xl/_rels/workbook.xml.rels"
            << "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   + QByteArray("<Relationship Id=\"r\" Type=\"t\" Target=\"x.xml\"/>").repeated(65537)
                   + "</Relationships>"
            << damaged + "xl/_rels/workbook.xml.rels: more than 65,536 entries)";
        // The 33 MiB sit in an XML comment, which carries no entries at all. This case is
        // therefore refused by size, with a message of its own that doesn't speak of damage.
        QTest::newRow("workbook size") << "xl/workbook.xml"
                                       << "<workbook " + ns + "><!--" + QByteArray(33 * 1024 * 1024, 'x')
                                              + "--></workbook>"
                                       << "Failed to process file: The workbook part xl/workbook.xml is too large";
    }
    void refusesWorkbookPartsBeyondTheirBounds()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        ProductsController pc;
        const QString base = file("base.xlsx");
        const QString path = file("parts.xlsx");
        // The base holds a product that would import, so an empty product table afterwards shows
        // that the file was refused as a whole.
        QVERIFY(writeXlsx(base, {{2, 'A', QStringLiteral("Tea")}, {2, 'B', 1.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                                 {2, 'H', 1.0}}));
        // The part named must already be in the base, because rewriteZip replaces entries but adds
        // none.
        QVERIFY(rewriteZip(base, path, {{part, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + content}}));
        QVERIFY(QFileInfo(path).size() < 1024 * 1024);
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(fileError(r), error);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // A date-formatted cell reads as the same date text in both kinds of
    // workbook, and a date is no number for a numeric column.
    void dateCellsAreNoNumbers_data()
    {
        // The text is what the reader must return for the quantity cell, and failure is what the
        // import must say about it; an empty failure means that the row imports.
        QTest::addColumn<bool>("xlsFile");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("numFmt");
        QTest::addColumn<QByteArray>("custom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        const QString refused = QStringLiteral("Quantity must be zero or positive");
        // Serial 45366 is the day count for 2024-03-15. The fraction is the time of day, so .5 is
        // noon and 0.75 is 18:00:00. Formats 14, 22 and 20 show a date, both, and a time, while
        // format 2 shows a number and leaves 45366 usable as a quantity.
        for (const bool x : {false, true}) {
            const QByteArray kind = x ? "xls " : "xlsx ";
            QTest::addRow("%sdate", kind.constData()) << x << 45366.0 << 14 << QByteArray() << "2024-03-15" << refused;
            QTest::addRow("%sdate and time", kind.constData()) << x << 45366.5 << 22 << QByteArray() << "2024-03-15 12:00:00"
                                                  << refused;
            QTest::addRow("%stime", kind.constData()) << x << 0.75 << 20 << QByteArray() << "18:00:00" << refused;
            QTest::addRow("%snumber", kind.constData()) << x << 45366.0 << 2 << QByteArray() << "45366" << QString();
        }
        QTest::newRow("xlsx East Asian date") << false << 45366.0 << 31 << QByteArray() << "2024-03-15" << refused;
        QTest::newRow("xlsx East Asian date, later id") << false << 45366.0 << 57 << QByteArray() << "2024-03-15"
                                                        << refused;
        QTest::newRow("xlsx East Asian time") << false << 0.75 << 32 << QByteArray() << "18:00:00" << refused;
        // Serial 2958465 is 9999-12-31, the last day the calendar has, so this one can't become a
        // date text and is read as "2958466". Its format still marks it as a date, and the import
        // refuses it as a quantity although the text looks like a number.
        QTest::newRow("xlsx date past the calendar") << false << 2958466.0 << 14 << QByteArray() << "2958466" << refused;
        QTest::newRow("xlsx custom date") << false << 45366.0 << 0 << QByteArray("dd/mm/yyyy") << "2024-03-15"
                                          << refused;
        // The text doesn't follow the display format: month and year alone still give the full
        // date. The locale tag in brackets and the trailing text section must not hide the date
        // letters.
        QTest::newRow("xlsx custom month") << false << 45366.0 << 0 << QByteArray("[$-409]mmm\\ yy;@")
                                           << "2024-03-15" << refused;
        // The letters d, y and s stand inside quotes and are literal text, so the format is
        // numeric and the row imports.
        QTest::newRow("xlsx quoted letters") << false << 45366.0 << 0 << QByteArray("0 \"days\"") << "45366"
                                             << QString();
    }
    void dateCellsAreNoNumbers()
    {
        QFETCH(bool, xlsFile);
        QFETCH(double, value);
        QFETCH(int, numFmt);
        QFETCH(QByteArray, custom);
        QFETCH(QString, text);
        QFETCH(QString, failure);
        ProductsController pc;
        // Both kinds of file carry the same row, with the tested value in cell H2. That is {1, 7}
        // for the .xls writer and {2, 'H'} for the .xlsx one.
        const QString path = file(xlsFile ? "dates.xls" : "dates.xlsx");
        if (xlsFile)
            QVERIFY(xls::write(path, {{"Products", {{1, 0, QStringLiteral("Tea")}, {1, 1, 1}, {1, 5, 1}, {1, 6, 2},
                                                    {1, 7, value, numFmt}}}}));
        else
            QVERIFY(writeXlsx(path, {{2, 'A', QStringLiteral("Tea")}, {2, 'B', 1.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                                     {2, 'H', Formatted{value, numFmt, custom}}}));
        // The reader is asked directly first, since the import reports only the failure and not
        // the text it saw.
        const Result<SheetData> sheet = SpreadsheetReader::readFirstSheet(path);
        QVERIFY2(sheet, qPrintable(sheet.error()));
        QCOMPARE(sheet->cell(2, 7), std::optional<QString>(text));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(r.failed.isEmpty() ? QString() : r.failed.first().error, failure);
    }

    // Without the styles part a number's format is unknown: one that names a
    // format may be a date, one of the default format is a number.
    void numbersOfUnknownFormatAreNoQuantities()
    {
        ProductsController pc;
        const QString base = file("styled.xlsx");
        const QString path = file("unstyled.xlsx");
        QVERIFY(writeXlsx(base, {{2, 'A', QStringLiteral("Tea")}, {2, 'B', 1.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                                 {2, 'H', Formatted{45366, 14}}, {3, 'A', QStringLiteral("Milk")}, {3, 'B', 2.0},
                                 {3, 'F', 1.0}, {3, 'G', 2.0}, {3, 'H', 5.0}}));
        // The null array drops the styles part. Tea's quantity still refers to a format that can
        // no longer be looked up, while Milk's uses the default one.
        QVERIFY(rewriteZip(base, path, {{"xl/styles.xml", QByteArray()}}));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(r.successful.size(), 1);
        // Milk imports and Tea fails: with the format unknown, refusing is preferred to booking a
        // date's serial number, here 45366, as stock.
        QCOMPARE(r.successful.first().product.item_name, QString("Milk"));
        QCOMPARE(r.failed.size(), 1);
        QCOMPARE(r.failed.first().row, QString("2"));
        QCOMPARE(r.failed.first().error, QString("Quantity must be zero or positive"));
    }

    // The .xls reader runs in a process of its own: its crash, hang or garbage
    // refuses the file, and this process goes on.
    void xlsReaderTroubleRefusesTheFile_data()
    {
        // Each script plays the helper. The answers read as records, such as "c 2 0 t 3" for row
        // 2, column 0 and a text of 3 characters that follows on the next line, with "end" closing
        // the answer; "e" with a length carries an error message.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("error");
        QTest::newRow("crash") << QByteArray("kill -SEGV $$")
                               << "The workbook is damaged (the .xls reader stopped on it)";
        // With exec the sleep takes the place of the shell, so stopping the helper stops the sleep
        // too and leaves no child behind.
        QTest::newRow("hang") << QByteArray("exec sleep 30")
                              << "The workbook took too long to read; it may be damaged";
        QTest::newRow("garbage") << QByteArray("echo PK; echo end")
                                 << "The workbook is damaged (the .xls reader gave no readable answer)";
        // The record announces 10 characters but only two arrive, so the answer must be refused
        // rather than taken as a shorter name.
        QTest::newRow("cut short") << QByteArray("printf 'c 2 0 t 10\\nTe'")
                                   << "The workbook is damaged (the .xls reader gave no readable answer)";
        // A successful exit code alone is not enough: without the closing "end", silence would
        // look like an empty sheet.
        QTest::newRow("silence") << QByteArray("exit 0")
                                 << "The workbook is damaged (the .xls reader gave no readable answer)";
        // The helper's message is 26 characters long, matching the announced length, and reaches
        // the user with its first letter in upper case.
        QTest::newRow("its own message") << QByteArray("printf 'e 26\\nthe workbook has no sheets\\n'; exit 2")
                                         << "The workbook has no sheets";
        // The row and column limits apply to the helper's answer as well: 1048577 is one past the
        // last row.
        QTest::newRow("cell outside the sheet") << QByteArray("printf 'c 1048577 0 t 3\\nTea\\nend\\n'")
                                                << "The workbook is damaged (a cell lies outside the sheet)";
    }
    void xlsReaderTroubleRefusesTheFile()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, error);
        const QString path = oneRowXls(file("one.xls"));
        QVERIFY(!path.isEmpty());
        // The workbook itself is valid, so the error can only stem from the script that now
        // answers for the reader.
        QVERIFY(xls::standInReader(script));
        SpreadsheetReader::Options options;
        // Well below the 30 seconds of the sleeping script, so the hang ends by the time limit.
        options.xlsTimeoutMs = 1500;
        const Result<SheetData> sheet = SpreadsheetReader::readFirstSheet(path, options);
        QVERIFY(!sheet);
        // The reader is called directly, so the message comes without the "Failed to process
        // file:" that the import puts in front.
        QCOMPARE(sheet.error(), error);
    }

    // The helper starts with bounded memory and processor time, and no core file.
    void xlsReaderRunsWithinLimits()
    {
        const QString path = oneRowXls(file("one.xls"));
        QVERIFY(!path.isEmpty());
        // The script reports its own limits as the text of cell A2, and ${#s} supplies the length
        // the record needs. The raw string uses the delimiter sh because the script itself
        // contains a closing bracket followed by a quote, which would end a plain one.
        QVERIFY(xls::standInReader(
            R"sh(s="$(ulimit -v) $(ulimit -t) $(ulimit -c)"; printf 'c 2 0 t %s\n%s\nend\n' ${#s} "$s")sh"));
        SpreadsheetReader::Options options;
        options.xlsMemoryBytes = 512LL * 1024 * 1024;
        options.xlsTimeoutMs = 7000;
        const Result<SheetData> sheet = SpreadsheetReader::readFirstSheet(path, options);
        QVERIFY2(sheet, qPrintable(sheet.error()));
#ifdef __SANITIZE_ADDRESS__
        const QString memory = QStringLiteral("unlimited"); // the sanitized reader gets no address-space limit
#else
        // ulimit -v counts in KiB: 512 MiB is 512 * 1024 = 524288. The 7000 ms of the time limit
        // appear as 7 seconds of processor time, and the final 0 is the core file size.
        const QString memory = QStringLiteral("524288");
#endif
        QCOMPARE(sheet->cell(2, 0), std::optional<QString>(memory + QStringLiteral(" 7 0")));
    }

    // The import's stock changes come with the ledger rows that explain them,
    // in the same booking: a row whose ledger row fails leaves no product behind.
    void stockChangesHaveLedgerRows()
    {
        // Both products start with a stock of 100, but only 8888 has a ledger row to go with it.
        seedProduct(3, 7777, 7);
        seedProduct(4, 8888, 7);
        sql::exec("INSERT INTO product_ledger (sno, item_code, available_quantity, branchId, is_deleted, sync_status) "
                  "VALUES (1, 8888, 100, 7, 0, 'synced')");
        // Makes the ledger insert fail for code 1002 alone, so one row breaks halfway through its
        // booking while its neighbours go on.
        sql::exec("CREATE TRIGGER refuse BEFORE INSERT ON product_ledger WHEN NEW.item_code = 1002 "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ProductsController pc;
        QVERIFY(pc.reloadLists());
        const QString path = file("stock.xlsx");
        QVERIFY(writeXlsx(path, {
            {2, 'A', QStringLiteral("Tea")}, {2, 'B', 1001.0}, {2, 'C', QStringLiteral("Lipton")}, {2, 'F', 1.0},
            {2, 'G', 2.0}, {2, 'H', 40.0},
            {3, 'A', QStringLiteral("Known")}, {3, 'B', 7777.0}, {3, 'F', 1.0}, {3, 'G', 2.0}, {3, 'H', 60.0},
            {4, 'A', QStringLiteral("Same")}, {4, 'B', 8888.0}, {4, 'F', 1.0}, {4, 'G', 2.0}, {4, 'H', 100.0},
            {5, 'A', QStringLiteral("Refused")}, {5, 'B', 1002.0}, {5, 'F', 1.0}, {5, 'G', 2.0}, {5, 'H', 1.0},
            {6, 'A', QStringLiteral("Tea")}, {6, 'B', 1001.0}, {6, 'F', 1.0}, {6, 'G', 3.0}, {6, 'H', 60.0},
        }));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(r.newCount(), 1);
        // Row 4 counts as an update although its quantity stays at 100, and row 6 updates the
        // product that row 2 created in the same file.
        QCOMPARE(r.updatedCount(), 3);
        QCOMPARE(r.failed.size(), 1);
        QCOMPARE(r.failed.first().row, QStringLiteral("5"));
        QVERIFY2(r.failed.first().error.startsWith("Error adding product ledger item: refused"),
                 qPrintable(r.failed.first().error));
        // The product would have been written in the same booking, so its absence proves that the
        // failed ledger row undid it too.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products WHERE item_code = 1002").toInt(), 0);

        QStringList rows;
        // Sorting by rowid gives the order of insertion, so the list also checks the sequence of
        // the ledger rows.
        for (const sql::Row& row : sql::query("SELECT item_code, available_quantity, remaining_quantity, margin, "
                                              "description, sync_status FROM product_ledger ORDER BY rowid"))
            rows << QStringList{row.value("item_code").toString(), row.value("available_quantity").toString(),
                                row.value("remaining_quantity").toString(), row.value("margin").toString(),
                                row.value("description").toString(), row.value("sync_status").toString()}
                        .join(" | ");
        // Quantities are the new stock and not the difference: 7777 goes from 100 to 60 and logs
        // 60. Code 8888 gets no second row, as 100 stays 100. The last margin is 3 - 1 = 2, and
        // the brand Lipton is still named although row 6 leaves it out. The empty fields are nulls
        // of the seeded row.
        QCOMPARE(rows, (QStringList{
                           "8888 | 100 |  |  |  | synced",
                           "1001 | 40 | 40 | 1 | Tea (Lipton) | pending",
                           "7777 | 60 | 60 | 1 | Known (Brand X) - Updated | pending",
                           "1001 | 60 | 60 | 2 | Tea (Lipton) - Updated | pending",
                       }));
    }

    // The interactive import reads and checks on another thread, writes a few
    // thousand rows to a booking, and stops when cancelled: nothing is written
    // when it is cancelled while reading; the committed bookings stay when it is
    // cancelled while writing.
    void jobRunsAsideAndCancels_data()
    {
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("failures");
        QTest::newRow("not cancelled") << "never" << 30 << QStringList();
        // Of 30 rows the first booking of 10 stays, so 30 - 10 = 20 are reported as not imported,
        // in one failure for the whole file.
        QTest::newRow("cancelled while writing")
            << "writing" << 10 << QStringList{"All | Cancelled | Import cancelled: 20 rows were not imported"};
    }
    void jobRunsAsideAndCancels()
    {
        QFETCH(QString, cancel);
        QFETCH(int, stored);
        QFETCH(QStringList, failures);
        ProductsController pc;
        const QString path = file("many.xlsx");
        // Thirty valid rows whose codes equal their row numbers, 2 to 31, so no row updates
        // another and the stored count equals the rows written.
        QList<XCell> cells;
        for (int row = 2; row < 2 + 30; ++row)
            cells << XCell{row, 'A', QStringLiteral("Item")} << XCell{row, 'B', double(row)} << XCell{row, 'F', 1.0}
                  << XCell{row, 'G', 2.0} << XCell{row, 'H', 3.0};
        QVERIFY(writeXlsx(path, cells, true));
        ProductImportJob job(path, pc);
        // Ten rows to a booking splits the file into three bookings, which leaves a point between
        // them at which a cancel can take effect.
        job.setRowsPerBooking(10);
        QList<ProductImportJob::Stage> stages;
        // The cancel is issued from inside the progress report, which ties it to the writing stage
        // instead of to a delay that would depend on the machine's speed.
        connect(&job, &ProductImportJob::progress, this, [&](ProductImportJob::Stage stage, int) {
            stages << stage;
            if (stage == ProductImportJob::Stage::Writing && cancel == "writing")
                job.cancel();
        });
        job.start();
        // start() must return before the work is done; the result arrives later through the event
        // loop, which the next line keeps running while it waits.
        QVERIFY(!job.isFinished());
        QTRY_VERIFY_WITH_TIMEOUT(job.isFinished(), 10000);
        QStringList got;
        for (const ImportFailure& f : job.result().failed)
            got << f.row + " | " + f.product + " | " + f.error;
        QCOMPARE(got, failures);
        QCOMPARE(job.result().newCount(), stored);
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), stored);
        // Products and ledger rows agree in number after a cancel too, so no booking was left half
        // done.
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM product_ledger").toInt(), stored);
        QCOMPARE(listed().size(), stored);
        QVERIFY(stages.contains(ProductImportJob::Stage::Writing));
    }

    // While the reader is busy the event loop turns; Cancel stops the reader
    // and nothing is imported.
    void jobCancelledWhileReadingImportsNothing()
    {
        ProductsController pc;
        const QString path = oneRowXls(file("one.xls"));
        QVERIFY(!path.isEmpty());
        // The script replaces the helper only after the real workbook has been written. It would
        // keep the reader busy for 30 seconds.
        QVERIFY(xls::standInReader("exec sleep 30"));
        ProductImportJob job(path, pc);
        job.start();
        QTest::qWait(300); // returns only if the event loop turns
        QVERIFY(!job.isFinished());
        job.cancel();
        // Three seconds are far less than the script's sleep, so finishing in time shows that the
        // reader was stopped and not waited for.
        QTRY_VERIFY_WITH_TIMEOUT(job.isFinished(), 3000);
        QVERIFY(job.isCancelled());
        QVERIFY(job.result().successful.isEmpty());
        // A cancel while reading adds no "Cancelled" failure, unlike one while writing, because no
        // part of the file has been stored.
        QVERIFY(job.result().failed.isEmpty());
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // Undoes the sign-in from init. The workbook would import as it is, so the absent branch is
    // the only reason left to refuse it.
    void needsTheUsersBranch()
    {
        Session::instance().clear();
        ProductsController pc;
        const QString path = file("p.xlsx");
        QVERIFY(writeXlsx(path, {{2, 'A', QStringLiteral("Tea")}, {2, 'B', 1.0}, {2, 'F', 1.0}, {2, 'G', 2.0},
                                 {2, 'H', 1.0}}));
        const ImportResult r = ImportExportService::_processImportFile(path, pc);
        QCOMPARE(fileError(r), QStringLiteral("Failed to process file: User branch information not available"));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM products").toInt(), 0);
    }

    // The template that ships: first sheet with the ten headings, nothing to import.
    void shippedTemplate()
    {
        ProductsController pc;
        const Result<SheetData> sheet = SpreadsheetReader::readFirstSheet(ImportExportService::templatePath());
        QVERIFY2(sheet, qPrintable(sheet.error()));
        // The last row is 1, so the template consists of its heading row only; a leftover sample
        // row would be imported by anyone who fills in the file.
        QCOMPARE(sheet->lastRow, 1);
        QCOMPARE(sheet->cell(1, 0).value_or(QString()), QStringLiteral("Product Name"));
        // Column 9, counted from 0, is the tenth and last heading.
        QCOMPARE(sheet->cell(1, 9).value_or(QString()), QStringLiteral("Low Quantity Threshold"));
        const ImportResult r = ImportExportService::_processImportFile(ImportExportService::templatePath(), pc);
        QCOMPARE(r.newCount() + r.updatedCount() + int(r.failed.size()), 0);

        const QString downloads = file("Downloads");
        // Two copies are made in immediate succession into the same folder, so the names must
        // differ even within one moment and the second must not overwrite the first.
        const TemplateCopy a = ImportExportService::downloadTemplate(downloads);
        const TemplateCopy b = ImportExportService::downloadTemplate(downloads);
        QVERIFY2(a.ok && b.ok, qPrintable(a.message));
        QVERIFY(a.path != b.path);
        QVERIFY(QFileInfo(a.path).fileName().startsWith("product_import_template_"));
        QCOMPARE(a.message, QStringLiteral("Template saved to: ") + a.path);
        QCOMPARE(QFileInfo(a.path).size(), QFileInfo(ImportExportService::templatePath()).size());
    }
};

// The class uses Q_OBJECT inside a .cpp, so the output of moc has to be included at the end, after
// the full class definition.
DIRU_TEST_MAIN(TestImport)
#include "tst_import.moc"
