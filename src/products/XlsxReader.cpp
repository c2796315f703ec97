// The .xlsx half of SpreadsheetReader: minizip for the archive, XmlPartParser
// for its parts.
#include "products/ExcelDates.h"
#include "products/SheetReading.h"
#include "products/XmlPartParser.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <minizip/unzip.h>

#include <cstring>
#include <string>
#include <vector>

namespace SpreadsheetReader::detail {
namespace {

// A part bigger than this is not a product list (and may be a zip bomb); the
// budgets of SheetBuilder stop a smaller bomb while it is parsed.
constexpr qint64 kMaxPartBytes = 256LL * 1024 * 1024;
// The parts beside the sheet (relationships, workbook, styles) are small in any
// real workbook; bounded in size and in entries, whatever they hold costs little.
constexpr qint64 kMaxSmallPartBytes = 32LL * 1024 * 1024;
constexpr int kMaxEntries = 65536; // relationships, number formats, cell formats (Excel keeps 64,000)

// Owns one open archive; a copy would close it twice, so copying is deleted. When the open failed
// the handle is null, and isOpen() has to be asked before the other methods. The archive has a
// single current part, which has() moves, so has() must not be called while stream() is reading.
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
    // The 2 makes minizip compare names without regard to case. A part that is found also becomes
    // the current one, which stream() relies on.
    bool has(const QString& name) { return unzLocateFile(m_file, name.toUtf8().constData(), 2) == UNZ_OK; }

    // Hands the part's bytes to take as they unpack (the last call says so),
    // after telling sized its unpacked size.
    template<typename Take, typename Sized>
    void stream(const QString& name, Take&& take, Sized&& sized, qint64 maxBytes)
    {
        if (!has(name))
            throw Failure{QStringLiteral("the workbook has no part ") + name};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(name);
        if (qint64(info.uncompressed_size) > maxBytes)
            throw Failure{QStringLiteral("the workbook part ") + name + QStringLiteral(" is too large")};
        // Told before the first bytes, so the parser can already work out progress while it reads
        // them.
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
            // The size in the archive's directory is just a claim, so the bytes that really unpack
            // are held to the same limit.
            if (total > maxBytes)
                damaged(name);
            take(buf.data(), n, false);
        }
        if (n < 0)
            damaged(name);
        // minizip reports a checksum mismatch when a fully read part is closed, so this result
        // must be looked at. The parser hears that the part is complete after that, and a part
        // with a bad checksum never gets there.
        if (entry.close() != UNZ_OK)
            damaged(name);
        take(buf.data(), 0, true);
    }

private:
    unzFile m_file = nullptr;
};

[[noreturn]] void tooManyEntries(const QString& part)
{
    damaged(part + QStringLiteral(": more than ") + count(kMaxEntries) + QStringLiteral(" entries"));
}

// Connects the two sides: the archive pushes pieces of the part and the parser handles them as
// they come, so the unpacked part is never held whole. If feed throws, the exception leaves
// through stream(), where Entry closes the part.
template<typename Parser>
void parse(Zip& zip, const QString& part, Parser& parser, qint64 maxBytes = kMaxPartBytes)
{
    zip.stream(part, [&parser](const char* data, int size, bool last) { parser.feed(data, size, last); },
               [&parser](qint64 size) { parser.sized(size); }, maxBytes);
}

// A part that only its start tags tell about.
class TagsParser : public XmlPartParser {
public:
    using XmlPartParser::XmlPartParser;

protected:
    void end(const char*) override {}
    void text(const char*, int) override {}
};

// Relationship id -> target, resolved against the folder of the part they
// belong to; "type:<type>" -> the target of the first relationship of a type.
class Relationships : public TagsParser {
public:
    Relationships(const QString& part, const QString& baseDir)
        : TagsParser(part)
        , m_baseDir(baseDir)
    {
    }
    QMap<QString, QString> take() { return std::move(m_out); }

protected:
    void start(const char* name, const char** attributes) override
    {
        if (std::strcmp(name, "Relationship") != 0)
            return;
        if (++m_entries > kMaxEntries)
            tooManyEntries(part());
        const QString target = QString::fromUtf8(attribute(attributes, "Target"));
        // With base "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
        // "/xl/styles.xml" counts from the archive's root and just loses its slash.
        QString resolved = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                               : QDir::cleanPath(m_baseDir + QLatin1Char('/') + target);
        // With an empty base, "xl/workbook.xml" has become "/xl/workbook.xml"; names in the
        // archive have no leading slash.
        if (resolved.startsWith(QLatin1Char('/')))
            resolved = resolved.mid(1);
        m_out.insert(QString::fromUtf8(attribute(attributes, "Id")), resolved);
        const QString type = QStringLiteral("type:") + QString::fromUtf8(attribute(attributes, "Type"));
        // A type keeps its first target, whereas a repeated Id keeps its last. The "type:" prefix
        // separates the two kinds of key in the one map.
        if (!m_out.contains(type))
            m_out.insert(type, resolved);
    }

private:
    QString m_baseDir;
    QMap<QString, QString> m_out;
    int m_entries = 0;
};

// A relationships part that does not exist gives an empty map, not a failure, which lets readXlsx
// fall back to the usual part names.
QMap<QString, QString> relationships(Zip& zip, const QString& relsPart, const QString& baseDir)
{
    if (!zip.has(relsPart))
        return {};
    Relationships rels(relsPart, baseDir);
    parse(zip, relsPart, rels, kMaxSmallPartBytes);
    return rels.take();
}

// "xl/workbook.xml" gives "xl"; a part in the archive's root gives an empty text.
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
        // Between <si> and </si> all tags go to m_text, which puts the item's text together; tags
        // outside an item, other than <si>, are ignored.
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
        // An empty item is appended too: cells refer to these texts by position, counted from 0,
        // and leaving one out would shift those after it.
        m_strings << m_text.take();
        // Counted against the sheet's text budget at once, so too much text can stop the import
        // before the part has been read to its end.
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

QStringList sharedStrings(Zip& zip, const QString& part, SheetBuilder& sheet)
{
    // A workbook need not have shared strings. If a cell refers to one all the same, cellValue
    // refuses the file.
    if (part.isEmpty() || !zip.has(part))
        return {};
    SharedStrings strings(part, sheet);
    parse(zip, part, strings);
    return strings.take();
}

// What each cell format (the s attribute of a cell) says about dates, from
// the workbook's styles part.
class CellFormats : public XmlPartParser {
public:
    using XmlPartParser::XmlPartParser;
    QList<ExcelDates::Kind> take() { return std::move(m_formats); }

protected:
    void start(const char* name, const char** attributes) override
    {
        if (std::strcmp(name, "numFmt") == 0) {
            if (++m_numberFormats > kMaxEntries)
                tooManyEntries(part());
            // The styles part lists its number formats before its cell formats, so this table is
            // filled by the time the xf elements look into it.
            m_custom.insert(QByteArray(attribute(attributes, "numFmtId")).toInt(),
                            ExcelDates::kindOfFormat(QString::fromUtf8(attribute(attributes, "formatCode"))));
        } else if (std::strcmp(name, "cellXfs") == 0) {
            // xf elements also stand in cellStyleXfs, which a cell's s attribute does not index;
            // counting those would shift the list.
            m_inCellXfs = true;
        } else if (m_inCellXfs && std::strcmp(name, "xf") == 0) {
            if (m_formats.size() >= kMaxEntries)
                tooManyEntries(part());
            const int id = QByteArray(attribute(attributes, "numFmtId")).toInt();
            // The workbook's own definition of an id wins over the built-in one. The position in
            // the list is the number that a cell's s attribute gives.
            m_formats << m_custom.value(id, ExcelDates::kindOfBuiltIn(id));
        }
    }
    void end(const char* name) override
    {
        if (std::strcmp(name, "cellXfs") == 0)
            m_inCellXfs = false;
    }
    void text(const char*, int) override {}

private:
    QHash<int, ExcelDates::Kind> m_custom;
    int m_numberFormats = 0;
    QList<ExcelDates::Kind> m_formats;
    bool m_inCellXfs = false;
};

QList<ExcelDates::Kind> cellFormats(Zip& zip, const QString& part)
{
    // Without styles the list is empty, and cellValue then treats format 0 as a plain number and
    // other formats as possible dates.
    if (part.isEmpty() || !zip.has(part))
        return {};
    CellFormats formats(part);
    parse(zip, part, formats, kMaxSmallPartBytes);
    return formats.take();
}

// firstSheetRel is a relationship id, which readXlsx turns into a part name; from1904 selects the
// date system that counts from 1904.
struct Workbook {
    QString firstSheetRel;
    bool from1904 = false;
};

class WorkbookPart : public TagsParser {
public:
    using TagsParser::TagsParser;
    Workbook book;

protected:
    // Stops looking once the first sheet is known. That loses no date setting, because workbookPr
    // stands before the sheets in a workbook part. The sheet's id is found by its local name,
    // since the namespace prefix before it is the file's own choice.
    void start(const char* name, const char** attributes) override
    {
        if (!book.firstSheetRel.isEmpty())
            return;
        if (std::strcmp(name, "workbookPr") == 0) {
            // The attribute is an XML boolean, which may be written either way; when it is absent
            // the flag stays false.
            const QByteArray v = attribute(attributes, "date1904");
            book.from1904 = v == "1" || v == "true";
        } else if (std::strcmp(name, "sheet") == 0) {
            // The first <sheet> of the workbook is the first sheet, whatever its part is called.
            book.firstSheetRel = QString::fromUtf8(attributeOfLocalName(attributes, "id"));
            if (book.firstSheetRel.isEmpty())
                damaged(QStringLiteral("a sheet has no part"));
        }
    }
};

Workbook workbook(Zip& zip, const QString& part)
{
    WorkbookPart parser(part);
    parse(zip, part, parser, kMaxSmallPartBytes);
    // Empty here means that no <sheet> was met: one without an id has already been refused in
    // start().
    if (parser.book.firstSheetRel.isEmpty())
        throw Failure{QStringLiteral("the workbook has no sheets")};
    return parser.book;
}

// What a cell needs from the other parts, filled before the sheet is parsed. Both lists are
// indexed by numbers that stand in the cells.
struct SheetContext {
    QStringList strings;
    QList<ExcelDates::Kind> formats;
    bool from1904 = false;
};

// One cell's value as the sheet shows it, or nothing for a cell without a value;
// mayBeDate tells of a number that could be a date all the same.
std::optional<QString> cellValue(const std::string& type, const std::optional<QString>& value,
                                 const std::optional<QString>& inlineText, int format, const SheetContext& context,
                                 const QString& part, bool& mayBeDate)
{
    mayBeDate = false;
    // Inline text comes from <is>, not <v>, so this has to precede the test for a missing value.
    if (type == "inlineStr")
        return inlineText;
    if (!value)
        return std::nullopt;
    if (type == "s") {
        bool ok = false;
        // The value is a position: "2" means the third shared text. One outside the list refuses
        // the file, as the cell's real text cannot be known.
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
    // An empty <v> in a number cell counts as no value; a "str" cell with an empty text has
    // already returned it above.
    if (value->isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = value->trimmed().toDouble(&ok);
    // A value that is no number, although its type says so, is kept as it is written.
    if (!ok)
        return *value;
    // -1 stands for a format number that could not be read. With no formats at all, format 0 gives
    // a plain number and format 5 one that may be a date.
    if (format < 0 || format >= context.formats.size()) {
        // A format the workbook does not hold may be a date's; the first one
        // is the default, General, when there are none.
        mayBeDate = format != 0;
        return numberText(d);
    }
    const ExcelDates::Kind kind = context.formats.at(format);
    if (kind == ExcelDates::Kind::None)
        return numberText(d);
    if (const std::optional<QString> date = ExcelDates::serialText(d, kind, context.from1904))
        return date;
    mayBeDate = true; // a date before or past the calendar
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
    // Reads tags by state: outside a cell, <row> and <c> set the position; inside one, startInCell
    // takes over. The cell's value is gathered by text() and handed to the sheet by end() at </c>.
    void start(const char* name, const char** attributes) override
    {
        if (m_inCell)
            return startInCell(name);
        if (std::strcmp(name, "row") == 0) {
            // Counts the elements and not the row numbers, so rows that repeat one number reach
            // the limit too.
            if (++m_rowElements > kMaxRows)
                damaged(part() + QStringLiteral(": more rows than a sheet holds"));
            const char* r = attribute(attributes, "r");
            // rows without a number follow the previous one
            m_row = r == nullptr || *r == '\0' ? m_row + 1 : parseRowNumber(AsciiView(r).view());
            // One before the first column, so that a first cell without a reference lands in
            // column 0.
            m_column = -1;
        } else if (std::strcmp(name, "c") == 0) {
            if (++m_cellElements > kMaxCells)
                throw Failure{QStringLiteral("the workbook is too large for an import (more than ")
                              + count(kMaxCells) + QStringLiteral(" cells); split it into smaller workbooks")};
            // Reported once per 4096 cells, and held at 99 because the work is not finished yet.
            // The lower bound on the size avoids a division by zero.
            if (m_cellElements % 4096 == 0)
                m_sheet.progress(int(qMin<qint64>(99, offset() * 100 / qMax<qint64>(1, size()))));
            // -1 stands for a reference that is absent or gave nothing; the column then follows
            // the previous cell's, so after column 1 comes 2.
            int c = -1;
            int r = -1;
            if (const char* ref = attribute(attributes, "r"))
                parseCellRef(AsciiView(ref).view(), c, r);
            m_column = c >= 0 ? c : m_column + 1; // so do cells
            // The cell's own row number wins over its <row>'s, and also holds for later cells of
            // the row that have none.
            if (r > 0)
                m_row = r;
            const char* type = attribute(attributes, "t");
            // Without a type the cell is a number: the empty text matches none of the types in
            // cellValue and reaches its number branch.
            m_type = type ? type : "";
            const char* style = attribute(attributes, "s");
            bool known = true;
            // A missing s means format 0; one that cannot be read becomes -1, which cellValue
            // takes for a possible date.
            m_format = style == nullptr || *style == '\0' ? 0 : AsciiView(style).view().toInt(&known);
            if (!known)
                m_format = -1;
            // Without this, a cell that has no value would repeat the previous cell's.
            m_value.reset();
            m_inlineText.reset();
            m_inCell = true;
        }
    }

    void end(const char* name) override
    {
        // The states are tested from the inside out, because m_inCell stays true while a <v> or
        // <is> is open.
        if (m_inInline) {
            if (std::strcmp(name, "is") != 0)
                return m_text.end(name);
            m_inInline = false;
            m_inlineText = m_text.take();
        } else if (m_inValue) {
            if (std::strcmp(name, "v") != 0)
                return;
            m_inValue = false;
            // Decoded once, from all the pieces that text() gathered. Here the length is exact, in
            // UTF-16 units; the test in text() is a coarse one on bytes.
            m_value = QString::fromUtf8(m_bytes.data(), qsizetype(m_bytes.size()));
            if (m_value->size() > kMaxCellChars)
                tooLong();
        } else if (m_inCell && std::strcmp(name, "c") == 0) {
            // At </c> both possible sources are complete, and the type decides which one counts. A
            // cell without a value puts nothing into the sheet.
            m_inCell = false;
            bool mayBeDate = false;
            if (const std::optional<QString> v
                = cellValue(m_type, m_value, m_inlineText, m_format, m_context, part(), mayBeDate))
                m_sheet.put(m_row, m_column, *v, mayBeDate);
        }
    }

    void text(const char* data, int size) override
    {
        if (m_inInline) {
            m_text.text(data, size);
        } else if (m_inValue) {
            m_bytes.append(data, size_t(size));
            // A UTF-16 unit takes at most 3 bytes in UTF-8 (a 4-byte character makes two units),
            // so more than three times the limit is too long whatever the text. This bounds the
            // buffer before </v> is reached.
            if (m_bytes.size() > 3 * size_t(kMaxCellChars))
                tooLong();
        }
    }

private:
    // Other tags in a cell, such as the formula's <f>, set no state, so text() drops what they
    // hold.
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
    // Rows count from 1 as in the file and columns from 0, so 0 and -1 both mean none yet; a first
    // row without a number becomes row 1.
    int m_row = 0;
    int m_column = -1;
    qint64 m_rowElements = 0;
    qint64 m_cellElements = 0;
    // The next two flags are set just while this one is, and never both at once.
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

// Follows the references from the archive's root to the workbook and on to its first sheet, shared
// strings and styles. The sheet is parsed last, because each cell is resolved at its end tag and
// needs the strings, the formats and the date system by then.
SheetData readXlsx(const QString& path, const Options& options)
{
    Zip zip(path);
    if (!zip.isOpen())
        damaged(QStringLiteral("it is not a readable zip archive"));

    const QMap<QString, QString> root = relationships(zip, QStringLiteral("_rels/.rels"), QString());
    QString workbookPart = root.value(
        QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"));
    // An archive whose root relationships name no workbook is tried at the usual place before it
    // is refused.
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const QString base = folderOf(workbookPart);
    const QString prefix = base.isEmpty() ? QString() : base + QLatin1Char('/');
    // A part's relationships lie in a _rels folder beside it: "xl/workbook.xml" has the prefix
    // "xl/" and gives "xl/_rels/workbook.xml.rels". A workbook in the root has an empty prefix,
    // which keeps a leading slash out of the name.
    const QMap<QString, QString> rels = relationships(
        zip, prefix + QStringLiteral("_rels/") + workbookPart.mid(prefix.size()) + QStringLiteral(".rels"), base);

    const Workbook book = workbook(zip, workbookPart);
    const QString sheetPart = rels.value(book.firstSheetRel);
    if (sheetPart.isEmpty())
        damaged(QStringLiteral("the first sheet has no part"));

    const QString relType = QStringLiteral("type:http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    QString stringsPart = rels.value(relType + QStringLiteral("sharedStrings"));
    // Shared strings that no relationship names are still looked for beside the workbook; without
    // them the first cell that refers to one would refuse the file.
    if (stringsPart.isEmpty() && zip.has(prefix + QStringLiteral("sharedStrings.xml")))
        stringsPart = prefix + QStringLiteral("sharedStrings.xml");

    // One builder serves both the shared strings and the cells, so their texts count against the
    // same budget.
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
