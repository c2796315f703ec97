#pragma once
// The pieces shared by the .xlsx and .xls readers of SpreadsheetReader.
#include "products/SpreadsheetReader.h"

#include <QString>
#include <QStringView>

namespace SpreadsheetReader::detail {

// Ends a read; why is the sentence the user reads, lower-case first.
struct Failure {
    QString why;
};
[[noreturn]] void damaged(const QString& what);

// A count as the messages write it ("2,000,000").
QString count(qint64 n);
// The shortest text of a number ("12", "12.5").
QString numberText(double d);

// Where a value may go and what it may cost: every value of the sheet passes
// through put(), which refuses cells outside the sheet and a sheet holding more
// than a workbook may.
class SheetBuilder {
public:
    explicit SheetBuilder(const Options& options);
    void put(int row, int column, const QString& value, bool mayBeDate = false);
    // Text read outside the cells (the shared strings) counts too.
    void countText(qsizetype chars);
    // Tells the caller how far the read is; fails when it asks to stop.
    void progress(int percent);
    SheetData take()
    {
        m_current = nullptr;
        m_currentRow = 0;
        return std::move(m_sheet);
    }

private:
    const Options& m_options;
    SheetData m_sheet;
    int m_currentRow = 0;
    QMap<int, QString>* m_current = nullptr; // the cells of m_currentRow
    qint64 m_cells = 0;
    qint64 m_text = 0;
    int m_lastPercent = -1;
};

// "BC12" -> column 54 (from 0) and row 12. A reference outside the sheet
// ("XFE1", "A1048577", "A0") fails; missing parts stay -1.
void parseCellRef(QStringView ref, int& column, int& row);
// A row number as written in <row r="..">; outside 1 .. kMaxRows fails.
int parseRowNumber(QStringView text);

SheetData readXlsx(const QString& path, const Options& options);
SheetData readXls(const QString& path, const Options& options);

} // namespace SpreadsheetReader::detail
