#pragma once
#include "core/Result.h"

#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The cells of one worksheet as text, by row number (from 1) and column (from 0).
// A cell that is absent or holds no value has no entry, and neither has a row
// without any value.
struct SheetData {
    QMap<int, QMap<int, QString>> rows;
    int lastRow = 0; // the last row holding a value
    // Cells (column, row) that read as a number but may show a date: a date
    // format with a number past the calendar's end, or a cell format that the
    // workbook does not hold (its styles part missing). No amount.
    QSet<QPoint> maybeDates;

    std::optional<QString> cell(int row, int column) const;
    bool mayBeDate(int row, int column) const { return maybeDates.contains(QPoint(column, row)); }
};

// Reads the first worksheet (in the workbook's own sheet order) of an .xlsx or
// .xls workbook. The kind is told by the file's content, not its name. Numbers
// read as their shortest text ("12", "12.5"), booleans as "true" / "false",
// date-formatted cells as "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss" in
// both kinds. An .xls file is read by a helper process, so that a reader crash
// or hang on a damaged file refuses the file and nothing more.
//
// The work is bounded by what a sheet can hold (rows, columns, cells, texts), so
// a small file that unpacks to a huge sheet is refused early.
namespace SpreadsheetReader {

constexpr int kMaxRows = 1048576;  // the last row of a sheet
constexpr int kMaxColumns = 16384; // "XFD"
constexpr qint64 kMaxCells = 2000000;
constexpr qint64 kMaxSharedStrings = 2000000;
constexpr qint64 kMaxTextChars = 64LL * 1024 * 1024;
constexpr int kMaxCellChars = 32767; // Excel's own limit for one cell

struct Options {
    // Only columns 0 .. columns-1 are kept (the others are read and dropped).
    int columns = kMaxColumns;
    // Told the share of the work done (0-100) now and then; returning false
    // cancels the read (it fails with cancelledMessage()).
    std::function<bool(int percent)> progress;
    // Limits of the .xls helper process.
    int xlsTimeoutMs = 120000;
    qint64 xlsMemoryBytes = 2LL * 1024 * 1024 * 1024;
};

// The first sheet of an .xlsx or .xls file, or why it could not be read.
Result<SheetData> readFirstSheet(const QString& path, const Options& options = {});
QString cancelledMessage();

// The .xls helper: $DIRUDIREVU_HELPERS/<name> when that is set, else beside the
// executable.
QString xlsHelperPath();

} // namespace SpreadsheetReader
