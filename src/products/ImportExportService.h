#pragma once
#include "products/ProductsModel.h"
#include "products/SpreadsheetReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class ProductsController;
class ProductLedgerController;

// One imported row that was stored.
struct ImportSuccess {
    ProductsModel product; // as inserted or updated
    bool isNew = false;
};

// One row (or the whole file) that was not imported.
struct ImportFailure {
    QString row;     // the sheet's row number ("2" is the first data row), or "All"
    QString product; // the row's first cell as written, "Unknown" when empty; "File processing"
    QString error;
};

struct ImportResult {
    QList<ImportSuccess> successful;
    QList<ImportFailure> failed;

    int newCount() const;
    int updatedCount() const;
};

// A row that passed the checks, waiting to be written.
struct CheckedRow {
    int row = 0;
    QString firstCell; // as the failure list names the row
    ProductsModel product;
};

struct TemplateCopy {
    bool ok = false;
    QString path;    // the new file
    QString message; // "Template saved to: <path>" or "Failed to download template: <why>"
};

// Creates and updates products from a workbook (first sheet, heading row, the
// ten columns A to J), and hands out the template workbook. Stateless; the
// dialogs around it belong to the products screen.
class ImportExportService {
public:
    // The dialog texts of the interactive import.
    static QString fileDialogTitle() { return QStringLiteral("Select your filled template"); }
    static QStringList fileExtensions() { return {QStringLiteral("xlsx"), QStringLiteral("xls")}; }

    // Reads the workbook and stores its rows (ImportWriter), each with the
    // product ledger row that explains its stock, all in one booking. Never fails: a file that can't be read gives one "All"
    // failure and changes nothing; a bad row gives its own failure (its writes
    // undone) and the next row is handled. Rows without any value are skipped.
    static ImportResult _processImportFile(const QString& path, ProductsController& controller);

    // The steps of _processImportFile, for an import that reads and checks off
    // the window's thread and writes on it.
    // Told how far the work is (0-100); returning false cancels it.
    using Progress = std::function<bool(int percent)>;
    // Reads the columns the import uses, or why the file can't be read.
    static Result<SheetData> _readSheet(const QString& path, const Progress& progress = {});
    // The branch of the signed-in user, or why there is none.
    static Result<qint64> _userBranch();
    // Checks every row with a value; the failures go to failed. Thread-safe.
    static QList<CheckedRow> _checkRows(const SheetData& sheet, qint64 branchId, QList<ImportFailure>& failed,
                                        const Progress& progress = {});
    // Writes rows [from, to) in one booking, adding to result.
    static void _writeRows(const QList<CheckedRow>& rows, qsizetype from, qsizetype to,
                           ProductsController& controller, ImportResult& result);
    // The one failure of a file that could not be read.
    static ImportFailure _fileFailure(const QString& why);
    // Puts the failures in row order, the file's own first.
    static void _sortFailures(ImportResult& result);
    static void _logResult(const ImportResult& result);

    // A row's failure, with the message the user reads.
    struct RowError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Validates row `row` of the sheet and builds a new product of the branch;
    // throws RowError with the first failing rule's message. date: the product's
    // date as Constants formats it (empty: today's), taken once for many rows.
    static ProductsModel _validateAndCreateProduct(const SheetData& sheet, int row, qint64 branchId,
                                                   const QString& date = {});
    static double _parsePositiveDouble(const std::optional<QString>& cell, const QString& fieldName);
    static double _parseNonNegativeDouble(const std::optional<QString>& cell, const QString& fieldName);

    // The template that ships beside the program.
    static QString templatePath();
    // Copies the template to "<folder>/product_import_template_<ms>.xlsx"; the
    // folder defaults to the user's Downloads folder.
    static TemplateCopy downloadTemplate(const QString& folder = QString());
};
