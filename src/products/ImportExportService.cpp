/*
 * Imports products from the first sheet of a workbook and saves copies of the import template. An
 * import reads the sheet, finds the user's branch, turns each row into a product or a failure, and
 * then writes the products through ImportWriter inside a booking. Validation throws RowError,
 * which _checkRows() catches per row, so one bad row does not stop the others. Both stages add to
 * the same ImportResult, whose failures are put in row order at the end. Trouble with the file or
 * the branch ends the import with a single failure for the whole file.
 */
#include "products/ImportExportService.h"

#include "core/AppPaths.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "products/ProductsController.h"
#include "products/ImportWriter.h"
#include "products/ProductWrites.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

// The values are the column positions passed to the sheet, so their order decides which cell is
// read as what. ColumnCount must stay last, since it is also the number of columns requested.
enum Column { Name, Code, Brand, Category, Maker, PPrice, SPrice, Quantity, Unit, Threshold, ColumnCount };

// A number, read the way the import reads numbers: blanks around it are ignored.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    return ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// A whole number as the import reads item codes: decimal with an optional sign,
// or hexadecimal after "0x".
std::optional<qint64> wholeNumber(const QString& text)
{
    // The sign is taken off first so that the "0x" behind it can be seen: "-0x1F" is split into
    // "-" and "0x1F", then joined as "-1F" and read in base 16 as -31.
    QString digits = text;
    QString sign;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        sign = digits.left(1);
        digits = digits.mid(1);
    }
    bool ok = false;
    qint64 n = 0;
    // A decimal must begin with a digit once its sign is gone, which refuses "+-5" and "- 5". A
    // bare "0x" leaves no digits and fails in the conversion.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = QString(sign + digits.mid(2)).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits.at(0).isDigit())
        n = QString(sign + digits).toLongLong(&ok, 10);
    // ok is also false for a number too large for 64 bits, and for "12.5".
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A missing cell stays missing, while a cell of blanks becomes an empty string.
std::optional<QString> trimmedText(const std::optional<QString>& cell)
{
    return cell ? std::optional<QString>(cell->trimmed()) : std::nullopt;
}

} // namespace

int ImportResult::newCount() const
{
    return int(std::count_if(successful.cbegin(), successful.cend(), [](const ImportSuccess& s) { return s.isNew; }));
}

int ImportResult::updatedCount() const
{
    return int(successful.size()) - newCount();
}

double ImportExportService::_parsePositiveDouble(const std::optional<QString>& cell, const QString& fieldName)
{
    // A missing cell is read as empty text, so it gets the same message as zero, a negative number
    // or a word.
    const std::optional<double> v = number(cell.value_or(QString()));
    if (!v || *v <= 0)
        throw RowError(QString(fieldName + QStringLiteral(" must be a positive number")).toStdString());
    return *v;
}

double ImportExportService::_parseNonNegativeDouble(const std::optional<QString>& cell, const QString& fieldName)
{
    const QString text = cell.value_or(QString()).trimmed();
    // Checked before the conversion so that an empty cell gets a message of its own. Zero passes
    // the check below.
    if (text.isEmpty())
        throw RowError(QString(fieldName + QStringLiteral(" is required")).toStdString());
    const std::optional<double> v = number(text);
    if (!v || *v < 0)
        throw RowError(QString(fieldName + QStringLiteral(" must be zero or positive")).toStdString());
    return *v;
}

// Throws RowError at the first rule a row breaks, so a row with several mistakes reports one of
// them, in the order checked here.
ProductsModel ImportExportService::_validateAndCreateProduct(const SheetData& sheet, int row, qint64 branchId,
                                                             const QString& date)
{
    const auto cell = [&](Column c) { return sheet.cell(row, c); };
    // A number that may be a date reads as no number.
    const auto amount = [&](Column c) {
        // The "?" is not empty and not a number, so a possible date in the Item Code cell is
        // reported as an invalid number and not as a missing one.
        return sheet.mayBeDate(row, c) ? std::optional<QString>(QStringLiteral("?")) : cell(c);
    };
    const QString name = cell(Name).value_or(QString()).trimmed();
    if (name.isEmpty())
        throw RowError("Product Name is required");
    const QString codeText = amount(Code).value_or(QString()).trimmed();
    if (codeText.isEmpty())
        throw RowError("Item Code is required");
    const std::optional<qint64> code = wholeNumber(codeText);
    if (!code)
        throw RowError("Item Code must be a valid number");
    const double purchase = _parsePositiveDouble(amount(PPrice), QStringLiteral("Purchase Price"));
    const double sale = _parsePositiveDouble(amount(SPrice), QStringLiteral("Sale Price"));
    const double quantity = _parseNonNegativeDouble(amount(Column::Quantity), QStringLiteral("Quantity"));
    // Equal prices are refused as well: 100 and 100 fails, 100 and 101 passes. The margin stored
    // below is therefore above zero.
    if (sale <= purchase)
        throw RowError("Sale Price must be greater than Purchase Price");
    double threshold = 10;
    // The threshold is the one number that can't fail a row: an empty, negative, unreadable or
    // date-like cell gives 10, while an explicit 0 is kept.
    try {
        threshold = _parseNonNegativeDouble(amount(Threshold), QStringLiteral("Low Quantity Threshold"));
    } catch (const RowError&) {
        threshold = 10;
    }

    ProductsModel p;
    p.id = UniqueIdGenerator::generate();
    p.item_code = *code;
    p.item_name = name;
    p.brand = trimmedText(cell(Brand));
    p.category = trimmedText(cell(Category));
    p.manufacture = trimmedText(cell(Maker));
    p.p_price = purchase;
    p.s_price = sale;
    p.margin = sale - purchase;
    p.quantity = quantity;
    p.low_quantity_threshold = threshold;
    p.unit = trimmedText(cell(Unit));
    p.date = date.isEmpty() ? Constants::dateformate() : date;
    p.branchId = branchId;
    p.server_id = ServerIdGenerator::generate();
    p.is_deleted = 0;
    p.sync_status = QStringLiteral("pending");
    // Runs last because it looks at the finished product; its error becomes the row's failure like
    // those above.
    if (Outcome fits = ProductWrites::withinBounds(p); !fits)
        throw RowError(fits.error().toStdString());
    return p;
}

ImportFailure ImportExportService::_fileFailure(const QString& why)
{
    dlog(QStringLiteral("❌ Import failed: ") + why);
    return {QStringLiteral("All"), QStringLiteral("File processing"), QStringLiteral("Failed to process file: ") + why};
}

Result<SheetData> ImportExportService::_readSheet(const QString& path, const Progress& progress)
{
    SpreadsheetReader::Options options;
    options.columns = ColumnCount;
    options.progress = progress;
    return SpreadsheetReader::readFirstSheet(path, options);
}

// Having no user and having a user with branch 0 count alike as no branch.
Result<qint64> ImportExportService::_userBranch()
{
    const auto& user = Session::instance().current();
    if (user && user->branchId != 0)
        return user->branchId;
    return Failure{QStringLiteral("User branch information not available")};
}

// The walk starts at upperBound(1), so row 1 is skipped and the first row checked is 2 or later.
// Row numbers are the sheet's own keys, so gaps between filled rows do not shift the numbers
// reported.
QList<CheckedRow> ImportExportService::_checkRows(const SheetData& sheet, qint64 branchId, QList<ImportFailure>& failed,
                                                  const Progress& progress)
{
    QList<CheckedRow> out;
    out.reserve(sheet.rows.size());
    qsizetype done = 0;
    // Taken once, so the rows of one import carry the same date even if it runs past midnight.
    const QString today = Constants::dateformate();
    // Only rows holding a value: an empty row costs nothing and is no failure.
    for (auto it = sheet.rows.upperBound(1); it != sheet.rows.constEnd(); ++it) {
        // Reports after each 1000 rows: with 2500 rows it sends 40 and then 80. When progress
        // returns false the loop stops, and the caller receives the rows and failures gathered so
        // far.
        if (progress && ++done % 1000 == 0 && !progress(int(done * 100 / sheet.rows.size())))
            break;
        const int row = it.key();
        const std::optional<QString> first = sheet.cell(row, Name);
        // Kept as it stands in the sheet, untrimmed, to name the row in a failure.
        const QString firstCell = first ? *first : QStringLiteral("Unknown");
        try {
            out.append({row, firstCell, _validateAndCreateProduct(sheet, row, branchId, today)});
        } catch (const std::exception& e) {
            failed.append({QString::number(row), firstCell, QString::fromStdString(e.what())});
        }
    }
    return out;
}

// Writes the half-open range from..to, so neighbouring batches can share a bound. Each row of it
// ends in exactly one of the result's two lists, whichever of the attempts below settles it.
void ImportExportService::_writeRows(const QList<CheckedRow>& rows, qsizetype from, qsizetype to,
                                     ProductsController& controller, ImportResult& result)
{
    if (from >= to)
        return;
    // Nearly every batch holds no row the database refuses: it is written in
    // one go. When a row is refused, the batch is written again row by row,
    // each in a savepoint of its own, so that only that row is left out.
    const qsizetype storedBefore = result.successful.size();
    // The two sizes mark where this batch begins in the lists. Undoing a booking does not undo
    // entries already appended in memory, so they have to be cut back by hand.
    const qsizetype failedBefore = result.failed.size();
    const Outcome whole = Booking::run([&]() -> Outcome {
        // The list tells its screens once, when the booking has settled, not once per row.
        const QSignalBlocker quiet(controller);
        ImportWriter writer(controller, result.successful);
        for (qsizetype i = from; i < to; ++i) {
            Result<ImportSuccess> one = writer.write(rows.at(i).product);
            // The first refusal gives up the whole attempt; which row it was doesn't matter,
            // because the second pass finds it again.
            if (!one)
                return Failure{one.error()};
            result.successful.append(std::move(one).value());
            // keep() takes the index of the entry just added, so the append has to come first.
            writer.keep(result.successful.size() - 1);
        }
        // Called after the last row but still inside the booking, so a refused batch never gets
        // this far.
        writer.done();
        return {};
    });
    if (whole)
        return;
    // Drops the entries of the abandoned attempt, or its rows would be listed twice after the
    // second pass.
    result.successful.resize(storedBefore);
    const Outcome committed = Booking::run([&]() -> Outcome {
        const QSignalBlocker quiet(controller);
        ImportWriter writer(controller, result.successful);
        for (qsizetype i = from; i < to; ++i) {
            const CheckedRow& row = rows.at(i);
            // Declared outside the inner booking so that the row is listed as successful only
            // after that booking has gone through.
            std::optional<ImportSuccess> one;
            const Outcome booked = Booking::run([&]() -> Outcome {
                Result<ImportSuccess> written = writer.write(row.product);
                if (!written)
                    return Failure{written.error()};
                one = std::move(written).value();
                return {};
            });
            if (booked) {
                result.successful.append(std::move(*one));
                writer.keep(result.successful.size() - 1);
            } else {
                // The outer booking carries on after a refused row, and the row is reported with
                // its own error.
                result.failed.append({QString::number(row.row), row.firstCell, booked.error()});
            }
        }
        writer.done();
        return {};
    });
    if (committed)
        return;
    // The outer booking failed, so rows that had passed one by one are not stored either. With
    // three rows of which one was refused, the lists held two successes and one failure; both are
    // cut back and the three rows are reported with the outer error.
    result.successful.resize(storedBefore);
    result.failed.resize(failedBefore);
    for (qsizetype i = from; i < to; ++i)
        result.failed.append({QString::number(rows.at(i).row), rows.at(i).firstCell, committed.error()});
}

void ImportExportService::_sortFailures(ImportResult& result)
{
    std::stable_sort(result.failed.begin(), result.failed.end(), [](const ImportFailure& a, const ImportFailure& b) {
        // Compared as numbers, so row 9 comes before row 10. Text that is not a number converts to
        // 0 and sorts first.
        return a.row.toLongLong() < b.row.toLongLong();
    });
}

// The branch is settled before any row is checked, because each product carries its id.
ImportResult ImportExportService::_processImportFile(const QString& path, ProductsController& controller)
{
    ImportResult result;
    const Result<SheetData> sheet = _readSheet(path);
    if (!sheet) {
        result.failed.append(_fileFailure(sheet.error()));
        return result;
    }
    const Result<qint64> branchId = _userBranch();
    if (!branchId) {
        result.failed.append(_fileFailure(branchId.error()));
        return result;
    }
    const QList<CheckedRow> rows = _checkRows(*sheet, *branchId, result.failed);
    result.successful.reserve(rows.size());
    // The whole file is one batch here.
    _writeRows(rows, 0, rows.size(), controller, result);
    // Failures from checking were added before those from writing: if checking refuses rows 3 and
    // 9 and the database row 5, the list reads 3, 9, 5 until it is sorted.
    _sortFailures(result);
    _logResult(result);
    return result;
}

void ImportExportService::_logResult(const ImportResult& result)
{
    dlog(QStringLiteral("Import finished: ") + QString::number(result.newCount()) + QStringLiteral(" new, ")
         + QString::number(result.updatedCount()) + QStringLiteral(" updated, ") + QString::number(result.failed.size())
         + QStringLiteral(" failed"));
}

QString ImportExportService::templatePath()
{
    return AppPaths::asset(QStringLiteral("assets/templates/product_import_template.xlsx"));
}

TemplateCopy ImportExportService::downloadTemplate(const QString& folder)
{
    TemplateCopy out;
    // Fills in the message, logs it and returns a copy of the result, so each early exit below is
    // a single line.
    const auto failed = [&out](const QString& why) {
        out.message = QStringLiteral("Failed to download template: ") + why;
        dlog(QStringLiteral("❌ ") + out.message);
        return out;
    };
    QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) : folder;
    if (dir.isEmpty())
        return failed(QStringLiteral("there is no Downloads folder"));
    QFile source(templatePath());
    if (!source.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the template is missing (") + source.errorString() + QLatin1Char(')'));
    // The template is read before the folder is made, so a missing template leaves no new folder
    // behind.
    const QByteArray bytes = source.readAll();
    if (!QDir().mkpath(dir))
        return failed(QStringLiteral("the folder ") + dir + QStringLiteral(" can't be created"));
    // A new name each time; a second copy in the same millisecond waits for the next one.
    QString path;
    // The number is counted up without any delay: if the name ending in 1000 is taken, 1001 is
    // tried at once.
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        path = QDir(dir).filePath(QStringLiteral("product_import_template_") + QString::number(ms)
                                  + QStringLiteral(".xlsx"));
        if (!QFile::exists(path))
            break;
    }
    QFile target(path);
    // A short write counts as a failure, and flush() brings out errors still held back by
    // buffering before success is reported.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) || target.write(bytes) != bytes.size()
        || !target.flush()) {
        const QString why = target.errorString();
        target.remove();
        return failed(why);
    }
    target.close();
    out.ok = true;
    out.path = path;
    out.message = QStringLiteral("Template saved to: ") + path;
    return out;
}
