#pragma once
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// How the till reads and writes the numbers of its text fields. Fields are
// read as every number field is (NumberInput); a field that does not read
// counts as its default for the live totals, and the till refuses to add or
// book it with NumberInput's reason.
namespace TillNumbers {

// The text as a number; empty when it is blank, not a number or beyond the limit.
std::optional<double> read(const QString& text);
double read(const QString& text, double fallback);
// The reason the first of the fields (text, label) that does not read is
// refused; empty when every one reads or is blank.
QString refusal(std::initializer_list<std::pair<QString, QString>> fields);
// Amounts and quantities are written by Money's and Quantity's forms; these
// three write figures that are neither yet: a return typed to four decimals,
// a stored REAL shown for editing as it is.
// Fixed decimals, rounded as money is (half away from zero on the decimal
// written): 500 -> "500.00", 2.675 -> "2.68"; a value that rounds to zero has
// no sign.
QString fixed(double value, int decimals);
// The shortest text that reads back as the same number, ".0" for whole
// numbers: 250 -> "250.0", 0.4 -> "0.4".
QString shortest(double value);
// Fixed decimals with trailing zeros and then a trailing point removed:
// 2.500 -> "2.5", 3.000 -> "3".
QString trimmed(double value, int decimals);
// The longest beginning of the text made of digits, at most one point and at
// most two decimals: "12.345" -> "12.34", "12a" -> "12", "a12" -> "".
QString moneyInput(const QString& text);

} // namespace TillNumbers
