#include "products/ImportExportService.h"

#include "core/AppPaths.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "products/ProductsController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cmath>

namespace {

enum Column { Name, Code, Brand, Category, Maker, PPrice, SPrice, Quantity, Unit, Threshold };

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
    QString digits = text;
    QString sign;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        sign = digits.left(1);
        digits = digits.mid(1);
    }
    bool ok = false;
    qint64 n = 0;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = QString(sign + digits.mid(2)).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits.at(0).isDigit())
        n = QString(sign + digits).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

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
    const std::optional<double> v = number(cell.value_or(QString()));
    if (!v || *v <= 0)
        throw RowError(QString(fieldName + QStringLiteral(" must be a positive number")).toStdString());
    return *v;
}

double ImportExportService::_parseNonNegativeDouble(const std::optional<QString>& cell, const QString& fieldName)
{
    const QString text = cell.value_or(QString()).trimmed();
    if (text.isEmpty())
        throw RowError(QString(fieldName + QStringLiteral(" is required")).toStdString());
    const std::optional<double> v = number(text);
    if (!v || *v < 0)
        throw RowError(QString(fieldName + QStringLiteral(" must be zero or positive")).toStdString());
    return *v;
}

ProductsModel ImportExportService::_validateAndCreateProduct(const SheetData& sheet, int row, qint64 branchId)
{
    const auto cell = [&](Column c) { return sheet.cell(row, c); };
    const QString name = cell(Name).value_or(QString()).trimmed();
    if (name.isEmpty())
        throw RowError("Product Name is required");
    const QString codeText = cell(Code).value_or(QString()).trimmed();
    if (codeText.isEmpty())
        throw RowError("Item Code is required");
    const std::optional<qint64> code = wholeNumber(codeText);
    if (!code)
        throw RowError("Item Code must be a valid number");
    const double purchase = _parsePositiveDouble(cell(PPrice), QStringLiteral("Purchase Price"));
    const double sale = _parsePositiveDouble(cell(SPrice), QStringLiteral("Sale Price"));
    const double quantity = _parseNonNegativeDouble(cell(Quantity), QStringLiteral("Quantity"));
    if (sale <= purchase)
        throw RowError("Sale Price must be greater than Purchase Price");
    double threshold = 10;
    try {
        threshold = _parseNonNegativeDouble(cell(Threshold), QStringLiteral("Low Quantity Threshold"));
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
    p.date = Constants::dateformate();
    p.branchId = branchId;
    p.server_id = ServerIdGenerator::generate();
    p.is_deleted = 0;
    p.sync_status = QStringLiteral("pending");
    return p;
}

ImportResult ImportExportService::_processImportFile(const QString& path, ProductsController& controller)
{
    ImportResult result;
    const auto fileFailure = [&result](const QString& why) {
        dlog(QStringLiteral("❌ Import failed: ") + why);
        result.failed.append({QStringLiteral("All"), QStringLiteral("File processing"),
                              QStringLiteral("Failed to process file: ") + why});
        return result;
    };
    QString why;
    const std::optional<SheetData> sheet = SpreadsheetReader::readFirstSheet(path, &why);
    if (!sheet)
        return fileFailure(why);
    const auto& user = Session::instance().current();
    if (!user || user->branchId == 0)
        return fileFailure(QStringLiteral("User branch information not available"));
    const qint64 branchId = user->branchId;

    for (int row = 2; row <= sheet->lastRow; ++row) {
        try {
            const ProductsModel fresh = _validateAndCreateProduct(*sheet, row, branchId);
            QString error;
            if (const ProductsModel* found = controller.findByItemCode(*fresh.item_code, branchId)) {
                ProductsModel updated = *found;
                updated.item_name = fresh.item_name;
                updated.p_price = fresh.p_price;
                updated.s_price = fresh.s_price;
                updated.quantity = fresh.quantity; // replaced, not added to
                updated.low_quantity_threshold = fresh.low_quantity_threshold;
                updated.margin = *fresh.s_price - *fresh.p_price;
                if (!controller.updateProduct(updated, &error))
                    throw RowError(error.toStdString());
                result.successful.append({updated, false});
            } else {
                if (!controller.addProduct(fresh, &error))
                    throw RowError(error.toStdString());
                result.successful.append({fresh, true});
            }
        } catch (const std::exception& e) {
            const std::optional<QString> first = sheet->cell(row, Name);
            result.failed.append({QString::number(row), first ? *first : QStringLiteral("Unknown"),
                                  QString::fromStdString(e.what())});
        }
    }
    dlog(QStringLiteral("Import finished: ") + QString::number(result.newCount()) + QStringLiteral(" new, ")
         + QString::number(result.updatedCount()) + QStringLiteral(" updated, ") + QString::number(result.failed.size())
         + QStringLiteral(" failed"));
    return result;
}

QString ImportExportService::templatePath()
{
    return AppPaths::asset(QStringLiteral("assets/templates/product_import_template.xlsx"));
}

TemplateCopy ImportExportService::downloadTemplate(const QString& folder)
{
    TemplateCopy out;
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
    const QByteArray bytes = source.readAll();
    if (!QDir().mkpath(dir))
        return failed(QStringLiteral("the folder ") + dir + QStringLiteral(" can't be created"));
    // A new name each time; a second copy in the same millisecond waits for the next one.
    QString path;
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        path = QDir(dir).filePath(QStringLiteral("product_import_template_") + QString::number(ms)
                                  + QStringLiteral(".xlsx"));
        if (!QFile::exists(path))
            break;
    }
    QFile target(path);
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
