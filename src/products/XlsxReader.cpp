// The .xlsx half of SpreadsheetReader: minizip for the archive, QXmlStreamReader
// for the parts.
#include "products/ExcelDates.h"
#include "products/SheetReading.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace SpreadsheetReader::detail {
namespace {

// A part bigger than this is not a product list (and may be a zip bomb); the
// budgets of SheetBuilder stop a smaller bomb while it is parsed.
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;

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
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    bool isOpen() const { return m_file != nullptr; }
    bool has(const QString& name) { return unzLocateFile(m_file, name.toUtf8().constData(), 2) == UNZ_OK; }

    QByteArray read(const QString& name)
    {
        if (!has(name))
            throw Failure{QStringLiteral("the workbook has no part ") + name};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(name);
        if (qint64(info.uncompressed_size) > kMaxPartBytes)
            throw Failure{QStringLiteral("the workbook part ") + name + QStringLiteral(" is too large")};
        if (unzOpenCurrentFile(m_file) != UNZ_OK)
            damaged(name);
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
            damaged(name);
        return data;
    }

private:
    unzFile m_file = nullptr;
};

void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        damaged(part + QStringLiteral(": ") + xml.errorString());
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
            if (text.size() > kMaxCellChars)
                damaged(QStringLiteral("a text holds more than 32,767 characters"));
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(Zip& zip, const QString& part, SheetBuilder& sheet)
{
    QStringList out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            if (out.size() >= kMaxSharedStrings)
                throw Failure{QStringLiteral("the workbook is too large for an import (more than ")
                              + count(kMaxSharedStrings)
                              + QStringLiteral(" shared texts); split it into smaller workbooks")};
            out << richText(xml);
            sheet.countText(out.constLast().size());
        }
    }
    checkXml(xml, part);
    return out;
}

// What each cell format (the s attribute of a cell) says about dates, from
// the workbook's styles part.
QList<ExcelDates::Kind> cellFormats(Zip& zip, const QString& part)
{
    QList<ExcelDates::Kind> out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    QHash<int, QString> custom;
    QXmlStreamReader xml(zip.read(part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (!xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("numFmt")) {
            custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            if (out.size() >= kMaxCells)
                damaged(part);
            const int id = a.value(QLatin1String("numFmtId")).toInt();
            out << (custom.contains(id) ? ExcelDates::kindOfFormat(custom.value(id)) : ExcelDates::kindOfBuiltIn(id));
        }
    }
    checkXml(xml, part);
    return out;
}

struct Workbook {
    QString firstSheetRel;
    bool from1904 = false;
};

Workbook workbook(Zip& zip, const QString& part)
{
    Workbook out;
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd() && out.firstSheetRel.isEmpty()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = xml.attributes().value(QLatin1String("date1904"));
            out.from1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            // The first <sheet> of the workbook is the first sheet, whatever its part is called.
            for (const QXmlStreamAttribute& a : xml.attributes()) {
                if (a.name() == QLatin1String("id"))
                    out.firstSheetRel = a.value().toString();
            }
            if (out.firstSheetRel.isEmpty())
                damaged(QStringLiteral("a sheet has no part"));
        }
    }
    checkXml(xml, part);
    if (out.firstSheetRel.isEmpty())
        throw Failure{QStringLiteral("the workbook has no sheets")};
    return out;
}

struct SheetContext {
    QStringList strings;
    QList<ExcelDates::Kind> formats;
    bool from1904 = false;
};

// One cell's value as the sheet shows it, or nothing for a cell without a value.
std::optional<QString> cellValue(const QString& type, const std::optional<QString>& value,
                                 const std::optional<QString>& inlineText, int format, const SheetContext& context,
                                 const QString& part)
{
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (!value)
        return std::nullopt;
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value->trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= context.strings.size())
            damaged(part + QStringLiteral(": a shared string is missing"));
        return context.strings.at(index);
    }
    if (type == QLatin1String("b"))
        return value->trimmed() == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
    if (type == QLatin1String("d"))
        return ExcelDates::isoText(*value);
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return *value;
    if (value->isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = value->trimmed().toDouble(&ok);
    if (!ok)
        return *value;
    const ExcelDates::Kind kind = format >= 0 && format < context.formats.size() ? context.formats.at(format)
                                                                                 : ExcelDates::Kind::None;
    if (kind != ExcelDates::Kind::None)
        if (const std::optional<QString> date = ExcelDates::serialText(d, kind, context.from1904))
            return date;
    return numberText(d);
}

void readSheet(const QByteArray& data, const SheetContext& context, const QString& part, SheetBuilder& sheet)
{
    QXmlStreamReader xml(data);
    int row = 0;
    int column = -1;
    qint64 rowElements = 0;
    qint64 cellElements = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            if (++rowElements > kMaxRows)
                damaged(part + QStringLiteral(": more rows than a sheet holds"));
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : parseRowNumber(r); // rows without a number follow the previous one
            column = -1;
        } else if (xml.name() == QLatin1String("c")) {
            if (++cellElements > kMaxCells)
                throw Failure{QStringLiteral("the workbook is too large for an import (more than ")
                              + count(kMaxCells) + QStringLiteral(" cells); split it into smaller workbooks")};
            if (cellElements % 4096 == 0)
                sheet.progress(int(qMin<qint64>(99, xml.characterOffset() * 100 / qMax<qsizetype>(1, data.size()))));
            const QXmlStreamAttributes a = xml.attributes();
            int c = -1;
            int r = -1;
            parseCellRef(a.value(QLatin1String("r")), c, r);
            column = c >= 0 ? c : column + 1; // so do cells
            if (r > 0)
                row = r;
            const QString type = a.value(QLatin1String("t")).toString();
            const QStringView style = a.value(QLatin1String("s"));
            const int format = style.isEmpty() ? 0 : style.toInt();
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
                if (value && value->size() > kMaxCellChars)
                    damaged(part + QStringLiteral(": a cell holds more than 32,767 characters"));
            }
            if (const std::optional<QString> v = cellValue(type, value, inlineText, format, context, part))
                sheet.put(row, column, *v);
        }
    }
    checkXml(xml, part);
}

} // namespace

SheetData readXlsx(const QString& path, const Options& options)
{
    Zip zip(path);
    if (!zip.isOpen())
        damaged(QStringLiteral("it is not a readable zip archive"));

    const QMap<QString, QString> root = relationships(zip, QStringLiteral("_rels/.rels"), QString());
    QString workbookPart = root.value(
        QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"));
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const QString base = folderOf(workbookPart);
    const QString prefix = base.isEmpty() ? QString() : base + QLatin1Char('/');
    const QMap<QString, QString> rels = relationships(
        zip, prefix + QStringLiteral("_rels/") + workbookPart.mid(prefix.size()) + QStringLiteral(".rels"), base);

    const Workbook book = workbook(zip, workbookPart);
    const QString sheetPart = rels.value(book.firstSheetRel);
    if (sheetPart.isEmpty())
        damaged(QStringLiteral("the first sheet has no part"));

    const QString relType = QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    QString stringsPart = rels.value(relType + QStringLiteral("sharedStrings"));
    if (stringsPart.isEmpty() && zip.has(prefix + QStringLiteral("sharedStrings.xml")))
        stringsPart = prefix + QStringLiteral("sharedStrings.xml");

    SheetBuilder sheet(options);
    SheetContext context;
    context.from1904 = book.from1904;
    context.strings = sharedStrings(zip, stringsPart, sheet);
    context.formats = cellFormats(zip, rels.value(relType + QStringLiteral("styles")));
    readSheet(zip.read(sheetPart), context, sheetPart, sheet);
    return sheet.take();
}

} // namespace SpreadsheetReader::detail
