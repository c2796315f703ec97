#pragma once
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// How the till reads the numbers of its text fields (Money, Quantity and
// Decimal write them). Fields are read as every number field is
// (NumberInput); a field that does not read counts as its default for the
// live totals, and the till refuses to add or book it with NumberInput's reason.
namespace TillNumbers {

// The text as a number; empty when it is blank, not a number or beyond the limit.
std::optional<double> read(const QString& text);
double read(const QString& text, double fallback);
// The reason the first of the fields (text, label) that does not read is
// refused; empty when every one reads or is blank.
QString refusal(std::initializer_list<std::pair<QString, QString>> fields);
// The longest beginning of the text made of digits, at most one point and at
// most two decimals: "12.345" -> "12.34", "12a" -> "12", "a12" -> "".
QString moneyInput(const QString& text);

} // namespace TillNumbers
