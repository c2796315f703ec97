#pragma once
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>

// Lenient readers for values that arrive from the server or from database rows
// as text, integers or reals. Integers never pass through a double, so 19-digit
// row numbers stay exact.
namespace Lenient {

// An integer from an integer, a whole real, or text ("12", " 12 ", "1,200").
std::optional<qint64> toInt64(const QVariant& v);
qint64 toInt64(const QVariant& v, qint64 fallback);
// A real from a number or text with thousands separators removed.
std::optional<double> toDouble(const QVariant& v);
double toDouble(const QVariant& v, double fallback);
// Text form of a value; empty optional for null or missing values.
std::optional<QString> toText(const QVariant& v);
QString toText(const QVariant& v, const QString& fallback);
// true, 1, "1", "true" (any case) are true.
bool toBool(const QVariant& v, bool fallback = false);

// The ledger and journal readers: every "," is removed from a text before it is
// read (other kinds go through their text form as they are). parseDouble reads
// sign, fraction and exponent; parseInt truncates reals toward zero and reads
// decimal digits or hexadecimal after "0x", so "12.5" gives nothing.
std::optional<double> parseDouble(const QVariant& v);
std::optional<qint64> parseInt(const QVariant& v);

// True for the integer types a QVariant can hold.
bool isIntegral(const QVariant& v);

// A JSON value as a QVariant that keeps integers as qint64.
QVariant fromJson(const QJsonValue& v);

} // namespace Lenient
