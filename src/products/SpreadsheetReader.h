#pragma once
#include <QMap>
#include <QString>

#include <optional>

// The cells of one worksheet as text, by row number (from 1) and column (from 0).
// A cell that is absent or holds no value has no entry.
struct SheetData {
    QMap<int, QMap<int, QString>> rows;
    int lastRow = 0; // the last row holding a value

    std::optional<QString> cell(int row, int column) const;
};

// Reads the first worksheet (in the workbook's own sheet order) of an .xlsx or
// .xls workbook. The kind is told by the file's content, not its name. Numbers
// read as their shortest text ("12", "12.5"), booleans as "true" / "false".
namespace SpreadsheetReader {
std::optional<SheetData> readFirstSheet(const QString& path, QString* error);
} // namespace SpreadsheetReader
