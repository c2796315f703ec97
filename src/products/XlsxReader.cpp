// The .xlsx half of SpreadsheetReader: minizip for the archive, QXmlStreamReader
// for the small parts, XmlPartParser for the sheet and its shared strings.
#include "products/ExcelDates.h"
#include "products/SheetReading.h"
#include "products/XmlPartParser.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <cstring>
#include <string>
#include <vector>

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
        QByteArray data;
        stream(name, [&data](const char* bytes, int size, bool) { data.append(bytes, size); },
               [&data](qint64 size) { data.reserve(size); });
        return data;
    }

    // Hands the part's bytes to take as they unpack (the last call says so),
    // after telling sized its unpacked size.
    template<typename Take, typename Sized>
    void stream(const QString& name, Take&& take, Sized&& sized)
    {
        if (!has(name))
            throw Failure{QStringLiteral("the workbook has no part ") + name};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(name);
        if (qint64(info.uncompressed_size) > kMaxPartBytes)
            throw Failure{QStringLiteral("the workbook part ") + name + QStringLiteral(" is too large")};
        sized(qint64(info.uncompressed_size));
        if (unzOpenCurrentFile(m_file) != UNZ_OK)
            damaged(name);
        struct Entry { // closed however the reading ends
            unzFile file;
            bool open = true;
            ~Entry()
            {
                if (open)
                    unzCloseCurrentFile(file);
            }
            int close()
            {
                open = false;
                return unzCloseCurrentFile(file);
            }
        } entry{m_file};
        std::vector<char> buf(256 * 1024);
        qint64 total = 0;
        int n = 0;
        while ((n = unzReadCurrentFile(m_file, buf.data(), unsigned(buf.size()))) > 0) {
            total += n;
            if (total > kMaxPartBytes)
                damaged(name);
            take(buf.data(), n, false);
        }
        if (n < 0)
            damaged(name);
        if (entry.close() != UNZ_OK)
            damaged(name);
        take(buf.data(), 0, true);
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

// The texts of the shared strings part, in order.
class SharedStrings : public XmlPartParser {
public:
    SharedStrings(const QString& part, SheetBuilder& sheet)
        : XmlPartParser(part)
        , m_sheet(sheet)
    {
    }
    QStringList take() { return std::move(m_strings); }

protected:
    void start(const char* name, const char**) override
    {
        if (m_inItem) {
            m_text.start(name);
        } else if (std::strcmp(name, "si") == 0) {
            if (m_strings.size() >= kMaxSharedStrings)
                throw Failure{QStringLiteral("the workbook is too large for an import (more than ")
                              + count(kMaxSharedStrings)
                              + QStringLiteral(" shared texts); split it into smaller workbooks")};
            m_inItem = true;
        }
    }
    void end(const char* name) override
    {
        if (!m_inItem)
            return;
        if (std::strcmp(name, "si") != 0)
            return m_text.end(name);
        m_inItem = false;
        m_strings << m_text.take();
        m_sheet.countText(m_strings.constLast().size());
    }
    void text(const char* data, int size) override
    {
        if (m_inItem)
            m_text.text(data, size);
    }

private:
    SheetBuilder& m_sheet;
    QStringList m_strings;
    RichText m_text;
    bool m_inItem = false;
};

template<typename Parser>
void parse(Zip& zip, const QString& part, Parser& parser)
{
    zip.stream(part, [&parser](const char* data, int size, bool last) { parser.feed(data, size, last); },
               [&parser](qint64 size) { parser.sized(size); });
}

QStringList sharedStrings(Zip& zip, const QString& part, SheetBuilder& sheet)
{
    if (part.isEmpty() || !zip.has(part))
        return {};
    SharedStrings strings(part, sheet);
    parse(zip, part, strings);
    return strings.take();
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
std::optional<QString> cellValue(const std::string& type, const std::optional<QString>& value,
                                 const std::optional<QString>& inlineText, int format, const SheetContext& context,
                                 const QString& part)
{
    if (type == "inlineStr")
        return inlineText;
    if (!value)
        return std::nullopt;
    if (type == "s") {
        bool ok = false;
        const int index = value->trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= context.strings.size())
            damaged(part + QStringLiteral(": a shared string is missing"));
        return context.strings.at(index);
    }
    if (type == "b")
        return value->trimmed() == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
    if (type == "d")
        return ExcelDates::isoText(*value);
    if (type == "str" || type == "e")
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

// The cells of the sheet part, into the sheet.
class SheetCells : public XmlPartParser {
public:
    SheetCells(const QString& part, const SheetContext& context, SheetBuilder& sheet)
        : XmlPartParser(part)
        , m_context(context)
        , m_sheet(sheet)
    {
    }

protected:
    void start(const char* name, const char** attributes) override
    {
        if (m_inCell)
            return startInCell(name);
        if (std::strcmp(name, "row") == 0) {
            if (++m_rowElements > kMaxRows)
                damaged(part() + QStringLiteral(": more rows than a sheet holds"));
            const char* r = attribute(attributes, "r");
            // rows without a number follow the previous one
            m_row = r == nullptr || *r == '\0' ? m_row + 1 : parseRowNumber(AsciiView(r).view());
            m_column = -1;
        } else if (std::strcmp(name, "c") == 0) {
            if (++m_cellElements > kMaxCells)
                throw Failure{QStringLiteral("the workbook is too large for an import (more than ")
                              + count(kMaxCells) + QStringLiteral(" cells); split it into smaller workbooks")};
            if (m_cellElements % 4096 == 0)
                m_sheet.progress(int(qMin<qint64>(99, offset() * 100 / qMax<qint64>(1, size()))));
            int c = -1;
            int r = -1;
            if (const char* ref = attribute(attributes, "r"))
                parseCellRef(AsciiView(ref).view(), c, r);
            m_column = c >= 0 ? c : m_column + 1; // so do cells
            if (r > 0)
                m_row = r;
            const char* type = attribute(attributes, "t");
            m_type = type ? type : "";
            const char* style = attribute(attributes, "s");
            m_format = style == nullptr || *style == '\0' ? 0 : AsciiView(style).view().toInt();
            m_value.reset();
            m_inlineText.reset();
            m_inCell = true;
        }
    }

    void end(const char* name) override
    {
        if (m_inInline) {
            if (std::strcmp(name, "is") != 0)
                return m_text.end(name);
            m_inInline = false;
            m_inlineText = m_text.take();
        } else if (m_inValue) {
            if (std::strcmp(name, "v") != 0)
                return;
            m_inValue = false;
            m_value = QString::fromUtf8(m_bytes.data(), qsizetype(m_bytes.size()));
            if (m_value->size() > kMaxCellChars)
                tooLong();
        } else if (m_inCell && std::strcmp(name, "c") == 0) {
            m_inCell = false;
            if (const std::optional<QString> v = cellValue(m_type, m_value, m_inlineText, m_format, m_context, part()))
                m_sheet.put(m_row, m_column, *v);
        }
    }

    void text(const char* data, int size) override
    {
        if (m_inInline) {
            m_text.text(data, size);
        } else if (m_inValue) {
            m_bytes.append(data, size_t(size));
            if (m_bytes.size() > 3 * size_t(kMaxCellChars))
                tooLong();
        }
    }

private:
    void startInCell(const char* name)
    {
        if (m_inInline) {
            m_text.start(name);
        } else if (m_inValue) {
            // an element inside a value is no value
            damaged(part() + QStringLiteral(": a value holds an element"));
        } else if (std::strcmp(name, "v") == 0) {
            m_inValue = true;
            m_bytes.clear();
        } else if (std::strcmp(name, "is") == 0) {
            m_inInline = true;
        }
    }
    [[noreturn]] void tooLong() const { damaged(part() + QStringLiteral(": a cell holds more than 32,767 characters")); }

    const SheetContext& m_context;
    SheetBuilder& m_sheet;
    int m_row = 0;
    int m_column = -1;
    qint64 m_rowElements = 0;
    qint64 m_cellElements = 0;
    bool m_inCell = false;
    bool m_inValue = false;
    bool m_inInline = false;
    std::string m_type;
    int m_format = 0;
    std::string m_bytes;
    std::optional<QString> m_value;
    std::optional<QString> m_inlineText;
    RichText m_text;
};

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
    SheetCells cells(sheetPart, context, sheet);
    parse(zip, sheetPart, cells);
    return sheet.take();
}

} // namespace SpreadsheetReader::detail
