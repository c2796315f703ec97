// The Excel import of 100,000 products (a workbook of ten columns, each row a
// new product with its opening-stock ledger row) beside a plain SQLite insert of
// the same product and ledger rows in one transaction. Prints the times and the
// ratio import / plain; the aim is a ratio within 5.
#include "BenchKit.h"
#include "ShopData.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Sql.h"
#include "products/ImportExportService.h"
#include "products/ProductImportJob.h"
#include "products/ProductsController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>

namespace {

using BenchKit::ms;

// The cells that vary from row to row. The workbook and the plain insert both take them from
// rowAt(), so the two sides store the same products.
struct Row {
    QString name;
    qint64 code;
    QString brand;
    double purchase;
    double sale;
    double quantity;
};

// Depends on i alone. Row 7 is "Biscuits 7", code 8900000000049, brand National, bought at 107,
// sold at 127, quantity 7. The number in the name and the code keeps each product distinct.
Row rowAt(int i)
{
    return {QString::fromLatin1(ShopData::kWords[i % 10]) + QLatin1Char(' ') + QString::number(i),
            ShopData::itemCode(i), QString::fromLatin1(ShopData::kBrands[i % 6]), 100.0 + i % 500, 120.0 + i % 500,
            double(i % 300)};
}

// Writes the headings in row 0 and product i in row i + 1. The result of each cell write is not
// looked at; true means that closing the workbook reported no error.
bool writeWorkbook(const QString& path, int n)
{
    lxw_workbook_options options = {};
    // In this mode libxlsxwriter keeps only the current row in memory, so cells have to be written
    // row by row from the top; a cell for an earlier row would be lost.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Products");
    const char* heads[] = {"Product Name", "Item Code", "Brand", "Category", "Manufacturer", "Purchase Price",
                           "Sale Price", "Quantity", "Unit", "Low Quantity Threshold"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), heads[c], nullptr);
    for (int i = 0; i < n; ++i) {
        const Row r = rowAt(i);
        const lxw_row_t at = lxw_row_t(i + 1);
        worksheet_write_string(ws, at, 0, r.name.toUtf8().constData(), nullptr);
        // Excel numbers are doubles. The 13-digit codes lie far below 2^53, so the conversion is
        // exact.
        worksheet_write_number(ws, at, 1, double(r.code), nullptr);
        worksheet_write_string(ws, at, 2, r.brand.toUtf8().constData(), nullptr);
        worksheet_write_string(ws, at, 3, "Grocery", nullptr);
        worksheet_write_string(ws, at, 4, "Maker", nullptr);
        worksheet_write_number(ws, at, 5, r.purchase, nullptr);
        worksheet_write_number(ws, at, 6, r.sale, nullptr);
        worksheet_write_number(ws, at, 7, r.quantity, nullptr);
        worksheet_write_string(ws, at, 8, "pcs", nullptr);
        worksheet_write_number(ws, at, 9, 5, nullptr);
    }
    // The file is put together here, and the workbook is freed with it, so neither wb nor ws may
    // be used afterwards.
    return workbook_close(wb) == LXW_NO_ERROR;
}

// The same rows written straight: one transaction, two prepared inserts.
double plainInsert(int n)
{
    // Started before BEGIN and read after COMMIT, so preparing the statements and the commit
    // itself count in the plain time.
    QElapsedTimer t;
    t.start();
    // Without an open transaction SQLite would commit each insert on its own, and the reference
    // would mostly measure commits.
    sql::exec("BEGIN");
    sql::Prepared product(QStringLiteral(
        "INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, s_price, margin, "
        "quantity, low_quantity_threshold, unit, date, branchId, server_id, sync_status) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?, 'pending')"));
    sql::Prepared ledger(QStringLiteral(
        "INSERT INTO product_ledger (sno, item_code, available_quantity, remaining_quantity, purchase_quantity, "
        "purchase_return, sale_quantity, sale_return, margin, description, date, time, server_id, branchId, "
        "is_deleted, sync_status) VALUES (?,?,?,?,0,0,0,0,?,?,?,?,?,?,0,'pending')"));
    for (int i = 0; i < n; ++i) {
        const Row r = rowAt(i);
        product.exec({qint64(1000000 + i), r.code, r.name, QStringLiteral("Grocery"), QStringLiteral("Maker"),
                      r.brand, r.purchase, r.sale, r.sale - r.purchase, r.quantity, 5.0, QStringLiteral("pcs"),
                      QStringLiteral("12-14-2026"), 1, QString(QStringLiteral("plain_") + QString::number(i))});
        // The opening stock: available and remaining quantity both equal the product's quantity,
        // and the movement columns are 0 in the statement. The description for row 7 reads
        // "Biscuits 7 (National)".
        ledger.exec({qint64(1000000 + i), r.code, r.quantity, r.quantity, r.sale - r.purchase,
                     QString(r.name + QStringLiteral(" (") + r.brand + QLatin1Char(')')), QStringLiteral("12-14-2026"),
                     QStringLiteral("10:00:00"), QString(QStringLiteral("plain_") + QString::number(i)), 1});
    }
    sql::exec("COMMIT");
    return ms(t);
}

// Each way of writing uses the same item codes, so the tables are emptied between them; otherwise
// the next one would meet products that are already there.
void clearTables()
{
    sql::exec("DELETE FROM products");
    sql::exec("DELETE FROM product_ledger");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the number of rows; atoi turns text that is not a number into 0.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchKit::pointAtServer(9); // nothing listens: uploads fail at once
    const BenchKit::Shop shop;

    const QString path = shop.filePath(QStringLiteral("products.xlsx"));
    if (!writeWorkbook(path, n)) {
        std::printf("could not write the workbook\n");
        return 1;
    }
    std::printf("rows: %d (workbook %.1f MB)\n\n", n, QFileInfo(path).size() / 1e6);

    const double plain = plainInsert(n);
    clearTables();

    QElapsedTimer t;
    t.start();
    // Timed alone to show how much of an import is reading. The sheet is not passed on: both
    // imports below get the path, and their times include reading the file. A failed read is
    // printed as -1.0 ms.
    const Result<SheetData> sheet = ImportExportService::_readSheet(path);
    const double read = ms(t);

    auto* products = new ProductsController();
    // Restarted after the controller is built, so its construction is not charged to the import.
    t.restart();
    const ImportResult direct = ImportExportService::_processImportFile(path, *products);
    const double whole = ms(t);
    // A time counts only for a complete import: all n rows new and none failed. Otherwise the
    // printed line carries "(rows missing!)".
    const bool directOk = direct.newCount() == n && direct.failed.isEmpty();
    if (!direct.failed.isEmpty())
        std::printf("first failure: row %s: %s\n", qPrintable(direct.failed.first().row),
                    qPrintable(direct.failed.first().error));
    // The rows are deleted straight by SQL, past the controller, so its lists are reloaded before
    // the second import uses it.
    clearTables();
    (void)products->reloadLists();

    t.restart();
    ProductImportJob job(path, *products);
    QEventLoop loop;
    // Connected before start() so that the signal cannot be missed. quit() only ends a loop that
    // is already running, so finished has to arrive after exec() has begun.
    QObject::connect(&job, &ProductImportJob::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    const double interactive = ms(t);
    const bool jobOk = job.result().newCount() == n && job.result().failed.isEmpty();

    std::printf("%-52s %9.1f ms\n", "plain SQLite insert (products + ledger rows)", plain);
    std::printf("%-52s %9.1f ms\n", "reading the workbook alone", sheet ? read : -1.0);
    std::printf("%-52s %9.1f ms  ratio %.2f%s\n", "import, one booking (_processImportFile)", whole, whole / plain,
                directOk ? "" : "  (rows missing!)");
    std::printf("%-52s %9.1f ms  ratio %.2f%s\n", "interactive import (reading aside, bookings of 5000)",
                interactive, interactive / plain, jobOk ? "" : "  (rows missing!)");
    std::printf("\naim: ratio within 5\n");
    // The exit code tells whether both imports were complete; a ratio above the aim does not
    // change it.
    return directOk && jobOk ? 0 : 1;
}
