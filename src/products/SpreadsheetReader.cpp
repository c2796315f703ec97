/*
 * Recognises an Excel workbook by its first bytes, hands it to the reader for that kind and
 * returns its cells or a sentence saying why not. Inside detail, trouble is thrown as
 * detail::Failure, which readFirstSheet turns into a failed Result. SheetBuilder holds the limits
 * on position, cell count and text while a sheet is being filled.
 */
#include "products/SpreadsheetReader.h"

#include "products/SheetReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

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
namespace detail {

void damaged(const QString& what)
{
    throw Failure{QStringLiteral("the workbook is damaged (") + what + QLatin1Char(')')};
}

QString numberText(double d)
{
    // Whole numbers go through qint64 to keep plain digits: 100000000 would otherwise come out as
    // "1e+08". The 1e18 bound keeps the cast within qint64.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e18)
        return QString::number(qint64(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

namespace {
QString tooLarge(const QString& what)
{
    return QStringLiteral("the workbook is too large for an import (") + what
        + QStringLiteral("); split it into smaller workbooks");
}
} // namespace

QString count(qint64 n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}

SheetBuilder::SheetBuilder(const Options& options)
    : m_options(options)
{
}

void SheetBuilder::put(int row, int column, const QString& value, bool mayBeDate)
{
    // Rows count from 1 and columns from 0, so row 1048576 is the last one allowed but column
    // 16384 is already outside.
    if (row < 1 || row > kMaxRows || column < 0 || column >= kMaxColumns)
        damaged(QStringLiteral("a cell lies outside the sheet"));
    if (value.size() > kMaxCellChars)
        damaged(QStringLiteral("a cell holds more than ") + count(kMaxCellChars) + QStringLiteral(" characters"));
    // A column the caller did not ask for is still checked for place and length, but adds nothing
    // to the cell and text totals.
    if (column >= m_options.columns)
        return;
    if (++m_cells > kMaxCells)
        throw Failure{tooLarge(QStringLiteral("more than ") + count(kMaxCells) + QStringLiteral(" cells"))};
    countText(value.size());
    // m_currentRow starts at 0, which no accepted row equals, so the first cell always sets
    // m_current before it is used.
    if (row != m_currentRow) { // cells come row by row: one look-up per row
        m_current = &m_sheet.rows[row];
        m_currentRow = row;
    }
    m_current->insert(m_current->cend(), column, value); // and mostly in column order
    m_sheet.lastRow = qMax(m_sheet.lastRow, row);
    if (mayBeDate)
        m_sheet.maybeDates.insert(QPoint(column, row));
}

void SheetBuilder::countText(qsizetype chars)
{
    m_text += chars;
    if (m_text > kMaxTextChars)
        throw Failure{tooLarge(QStringLiteral("more than ") + count(kMaxTextChars)
                               + QStringLiteral(" characters of text"))};
}

void SheetBuilder::progress(int percent)
{
    // The callback hears only a changed percentage; m_lastPercent starts at -1 so that 0 is
    // reported too.
    if (percent == m_lastPercent || !m_options.progress)
        return;
    m_lastPercent = percent;
    if (!m_options.progress(percent))
        throw Failure{cancelledMessage()};
}

void parseCellRef(QStringView ref, int& column, int& row)
{
    column = -1;
    row = -1;
    if (ref.isEmpty())
        return;
    qsizetype i = 0;
    int col = 0;
    // Three letters reach "ZZZ", beyond the last column: no overflow, and the
    // range check below refuses what Excel can't hold.
    while (i < ref.size() && i < 4 && ref.at(i).isLetter()) {
        const char16_t ch = ref.at(i).toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            break;
        // Base 26 with A as 1: "BC" gives 2 * 26 + 3 = 55, stored below as column 54. "XFD" gives
        // 16384 and passes, "XFE" gives 16385 and fails.
        col = col * 26 + (ch - u'A' + 1);
        ++i;
    }
    // The loop may take a fourth letter just so that i > 3 can refuse it here.
    if (i > 3 || col > kMaxColumns)
        damaged(QStringLiteral("the cell reference \"") + ref.left(16).toString()
                + QStringLiteral("\" lies outside the sheet"));
    column = i > 0 ? col - 1 : -1;
    if (i < ref.size())
        row = parseRowNumber(ref.mid(i));
}

int parseRowNumber(QStringView text)
{
    // Seven digits hold every row number; more is outside the sheet whatever they say.
    bool ok = text.size() <= 7;
    // toInt clears ok for empty text or text that is no number, so these fail like a row out of
    // range.
    const int r = ok ? text.toInt(&ok) : 0;
    if (!ok || r < 1 || r > kMaxRows)
        damaged(QStringLiteral("the row number \"") + text.left(16).toString()
                + QStringLiteral("\" lies outside the sheet"));
    return r;
}

} // namespace detail

QString cancelledMessage()
{
    return QStringLiteral("The import was cancelled");
}

QString xlsHelperPath()
{
    const QString name = QStringLiteral("diru-xls-reader");
    if (qEnvironmentVariableIsSet("DIRUDIREVU_HELPERS"))
        return QDir(qEnvironmentVariable("DIRUDIREVU_HELPERS")).filePath(name);
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

Result<SheetData> readFirstSheet(const QString& path, const Options& options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("The file could not be read: ") + file.errorString()};
    // Eight bytes cover the longest signature compared below; a shorter file just yields a shorter
    // head.
    const QByteArray head = file.read(8);
    file.close();
    try {
        if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
            return detail::readXlsx(path, options);
        if (head == QByteArray::fromHex("D0CF11E0A1B11AE1"))
            return detail::readXls(path, options);
    } catch (const detail::Failure& f) {
        // Failure texts start in lower case, so the first letter is raised here. The text must not
        // be empty, since its first character is read unchecked.
        QString why = f.why;
        why[0] = why.at(0).toUpper();
        return Failure{why};
    }
    return Failure{QStringLiteral("The file is not an Excel workbook (.xlsx or .xls)")};
}

} // namespace SpreadsheetReader
