#pragma once
#include <QString>

#include <optional>

// The texts sales rows are sent and described with.
namespace SaleTexts {

// A real's shortest text keeping one decimal at least: 150 -> "150.0",
// 0.125 -> "0.125"; "null" when missing.
QString real(double value);
QString real(const std::optional<double>& value);
// Decimal text of an integer, "null" when missing.
QString integer(const std::optional<qint64>& value);
// A quantity with two decimals, as sale descriptions show it ("0.40").
QString twoDecimals(double value);

} // namespace SaleTexts
