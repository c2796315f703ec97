#pragma once
#include <QString>
#include <QVariant>

#include <optional>

// How purchase rows read the numbers that arrive as integers, reals or text
// (from the database or the server); they are uploaded as Fields writes them.
namespace PurchaseValues {

// An integer as is; any other value read from its text as a decimal integer,
// nothing when that fails: the real 12.0, "12.5" and "1,200" give nothing
// (a whole real is not taken for a row number, unlike Fields::toInt64).
std::optional<qint64> toInt(const QVariant& v);
// A real from a number, or from text with every "," removed ("1,250.50").
std::optional<double> toReal(const QVariant& v);
// A real from a number, or from text as it stands ("1,250.50" gives nothing).
std::optional<double> toPlainReal(const QVariant& v);
// True only for the number 1 (not true, not "1").
bool isOne(const QVariant& v);

} // namespace PurchaseValues
