#pragma once
#include <QString>

#include <optional>

// How the till reads and writes the numbers of its text fields. A field that
// is not a finite decimal number counts as the field's default, silently.
namespace TillNumbers {

// The text as a decimal number (blanks around it ignored); empty when it is
// not one or is not finite.
std::optional<double> read(const QString& text);
double read(const QString& text, double fallback);
// Fixed decimals, rounded as money is (half away from zero on the decimal
// written): 500 -> "500.00", 2.675 -> "2.68"; a value that rounds to zero has
// no sign. The till and the printed invoice both write figures with it.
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
