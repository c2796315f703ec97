#pragma once
#include <QString>

#include <optional>

// Dates in workbooks: which number formats show a number as a date or time,
// and the text such a cell reads as. The texts are those of the .xls reader,
// so that both kinds of workbook read a date cell alike.
namespace ExcelDates {

enum class Kind { None, Date, DateTime, Time };

// The built-in formats by id (14-22, 27-36, 45-47 and 50-58 show dates and times).
Kind kindOfBuiltIn(int numFmtId);
// A custom format code such as "dd/mm/yyyy" or "h:mm AM/PM"; quoted text,
// escaped characters and [colour] sections do not count.
Kind kindOfFormat(const QString& code);

// A serial day number as "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss";
// nothing for a number outside the years 1900 (or 1904) to 9999.
std::optional<QString> serialText(double serial, Kind kind, bool from1904);
// The ISO 8601 text of a t="d" cell in the same form; other text as it is.
QString isoText(const QString& text);

} // namespace ExcelDates
