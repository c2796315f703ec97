#include "products/SpreadsheetReader.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

#include <freexl.h>
#include <minizip/unzip.h>

#include <cmath>
#include <memory>

std::optional<QString> SheetData::cell(int row, int column) const
{
    const auto r = rows.constFind(row);
    if (r == rows.constEnd())
        return std::nullopt;
    const auto c = r->constFind(column);
    if (c == r->constEnd())
        return std::nullopt;
    return *c;
}

namespace SpreadsheetReader {
namespace {

// A part bigger than this is not a product list (and may be a zip bomb).
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;

struct Failure {
    QString why;
};

QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// A numeric cell's stored text in its shortest form.
QString numberText(const QString& raw)
{
    bool ok = false;
    const double d = raw.trimmed().toDouble(&ok);
    return ok ? numberText(d) : raw;
}

void put(SheetData& sheet, int row, int column, const QString& value)
{
    sheet.rows[row].insert(column, value);
    sheet.lastRow = qMax(sheet.lastRow, row);
}

// ---- .xlsx ---------------------------------------------------------------

class Zip {
public:
    explicit Zip(const QString& path)
        : m_file(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~Zip()
    {
        if (m_file)
            unzClose(m_file);
    }
    bool isOpen() const { return m_file != nullptr; }
    bool has(const QString& name) { return unzLocateFile(m_file, name.toUtf8().constData(), 2) == UNZ_OK; }

    QByteArray read(const QString& name)
    {
        if (!has(name))
            throw Failure{QStringLiteral("the workbook has no part ") + name};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Failure{QStringLiteral("the workbook is damaged (") + name + QLatin1Char(')')};
        if (qint64(info.uncompressed_size) > kMaxPartBytes)
            throw Failure{QStringLiteral("the workbook part ") + name + QStringLiteral(" is too large")};
        if (unzOpenCurrentFile(m_file) != UNZ_OK)
            throw Failure{QStringLiteral("the workbook is damaged (") + name + QLatin1Char(')')};
        QByteArray data;
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_file, buf, sizeof buf)) > 0) {
            data.append(buf, n);
            if (data.size() > kMaxPartBytes)
                break;
        }
        const int closed = unzCloseCurrentFile(m_file);
        if (n < 0 || closed != UNZ_OK || data.size() > kMaxPartBytes)
            throw Failure{QStringLiteral("the workbook is damaged (") + name + QLatin1Char(')')};
        return data;
    }

private:
    unzFile m_file = nullptr;
};

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        throw Failure{QStringLiteral("the workbook is damaged (") + part + QStringLiteral(": ") + xml.errorString()
                      + QLatin1Char(')')};
}

// Relationship id -> target, resolved against the folder of the part they belong to.
QMap<QString, QString> relationships(Zip& zip, const QString& relsPart, const QString& baseDir)
{
    QMap<QString, QString> out;
    if (!zip.has(relsPart))
        return out;
    QXmlStreamReader xml(zip.read(relsPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const QString target = xml.attributes().value(QLatin1String("Target")).toString();
            QString resolved = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                                   : QDir::cleanPath(baseDir + QLatin1Char('/') + target);
            if (resolved.startsWith(QLatin1Char('/')))
                resolved = resolved.mid(1);
            out.insert(xml.attributes().value(QLatin1String("Id")).toString(), resolved);
            const QString type = QStringLiteral("type:") + xml.attributes().value(QLatin1String("Type")).toString();
            if (!out.contains(type))
                out.insert(type, resolved);
        }
    }
    checkXml(xml, relsPart);
    return out;
}

QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The text of an <si> or <is> element: its <t>, or the <t> of each run; phonetic
// hints (<rPh>) are left out.
QString richText(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(Zip& zip, const QString& part)
{
    QStringList out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            out << richText(xml);
    }
    checkXml(xml, part);
    return out;
}

// "BC12" -> column 54 (from 0) and row 12; missing parts stay -1.
void parseRef(QStringView ref, int& column, int& row)
{
    int col = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    column = i > 0 ? col - 1 : -1;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    row = ok ? r : -1;
}

SheetData readSheet(const QByteArray& data, const QStringList& strings, const QString& part)
{
    SheetData sheet;
    QXmlStreamReader xml(data);
    int row = 0;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok ? r : row + 1; // rows without a number follow the previous one
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            int c = -1;
            int r = -1;
            parseRef(a.value(QLatin1String("r")), c, r);
            column = c >= 0 ? c : column + 1; // so do cells
            if (r > 0)
                row = r;
            const QString type = a.value(QLatin1String("t")).toString();
            std::optional<QString> value;
            std::optional<QString> inlineText;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    inlineText = richText(xml);
            }
            if (type == QLatin1String("inlineStr")) {
                if (inlineText)
                    put(sheet, row, column, *inlineText);
            } else if (!value) {
                continue; // a cell without a value
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value->trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    throw Failure{QStringLiteral("the workbook is damaged (") + part
                                  + QStringLiteral(": a shared string is missing)")};
                put(sheet, row, column, strings.at(index));
            } else if (type == QLatin1String("b")) {
                put(sheet, row, column, value->trimmed() == QLatin1String("1") ? QStringLiteral("true")
                                                                                : QStringLiteral("false"));
            } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d")) {
                put(sheet, row, column, *value);
            } else if (!value->isEmpty()) {
                put(sheet, row, column, numberText(*value));
            }
        }
    }
    checkXml(xml, part);
    return sheet;
}

SheetData readXlsx(const QString& path)
{
    Zip zip(path);
    if (!zip.isOpen())
        throw Failure{QStringLiteral("the workbook is damaged (it is not a readable zip archive)")};

    const QMap<QString, QString> root = relationships(zip, QStringLiteral("_rels/.rels"), QString());
    QString workbookPart = root.value(
        QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const QString base = folderOf(workbookPart);
    const QString prefix = base.isEmpty() ? QString() : base + QLatin1Char('/');
    const QMap<QString, QString> rels = relationships(
        zip, prefix + QStringLiteral("_rels/") + workbookPart.mid(prefix.size()) + QStringLiteral(".rels"), base);

    // The first <sheet> of the workbook is the first sheet, whatever its part is called.
    QString firstSheetRel;
    {
        QXmlStreamReader xml(zip.read(workbookPart));
        while (!xml.atEnd() && firstSheetRel.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    if (a.name() == QLatin1String("id"))
                        firstSheetRel = a.value().toString();
                }
                if (firstSheetRel.isEmpty())
                    throw Failure{QStringLiteral("the workbook is damaged (a sheet has no part)")};
            }
        }
        checkXml(xml, workbookPart);
    }
    if (firstSheetRel.isEmpty())
        throw Failure{QStringLiteral("the workbook has no sheets")};
    const QString sheetPart = rels.value(firstSheetRel);
    if (sheetPart.isEmpty())
        throw Failure{QStringLiteral("the workbook is damaged (the first sheet has no part)")};

    QString stringsPart = rels.value(
        QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"));
    if (stringsPart.isEmpty() && zip.has(prefix + QStringLiteral("sharedStrings.xml")))
        stringsPart = prefix + QStringLiteral("sharedStrings.xml");
    const QStringList strings = sharedStrings(zip, stringsPart);
    return readSheet(zip.read(sheetPart), strings, sheetPart);
}

// ---- .xls ----------------------------------------------------------------

QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("the file could not be read");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
    case FREEXL_BIFF_INVALID_BOF:
        return QStringLiteral("the file holds no Excel workbook");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("the workbook has no sheets");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("the workbook is too large");
    default:
        return QStringLiteral("the workbook is damaged (code ") + QString::number(code) + QLatin1Char(')');
    }
}

SheetData readXls(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
    if (opened != FREEXL_OK)
        throw Failure{freexlError(opened)};
    unsigned int sheets = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        throw Failure{QStringLiteral("the workbook has no sheets")};
    int rc = freexl_select_active_worksheet(handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (rc != FREEXL_OK)
        throw Failure{freexlError(rc)};
    SheetData sheet;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            rc = freexl_get_cell_value(handle, r, c, &v);
            if (rc != FREEXL_OK)
                throw Failure{freexlError(rc)};
            const int row = int(r) + 1;
            switch (v.type) {
            case FREEXL_CELL_INT:
                put(sheet, row, c, QString::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                put(sheet, row, c, numberText(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                put(sheet, row, c, QString::fromUtf8(v.value.text_value));
                break;
            default:
                break; // no value
            }
        }
    }
    return sheet;
}

} // namespace

std::optional<SheetData> readFirstSheet(const QString& path, QString* error)
{
    const auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The file could not be read: ") + file.errorString());
    const QByteArray head = file.read(8);
    file.close();
    try {
        if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
            return readXlsx(path);
        if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
            return readXls(path);
    } catch (const Failure& f) {
        QString why = f.why;
        why[0] = why.at(0).toUpper();
        return failed(why);
    }
    return failed(QStringLiteral("The file is not an Excel workbook (.xlsx or .xls)"));
}

} // namespace SpreadsheetReader
