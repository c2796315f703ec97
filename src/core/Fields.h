#pragma once
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <cmath>
#include <optional>
#include <stdexcept>

// The one reader of field values that arrive from the server or from database
// rows as text, integers or reals. Integers never pass through a double, so
// 19-digit row numbers stay exact.
namespace Fields {

// ---- lenient: a value read however it came -------------------------------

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

// The integer a JSON number holds exactly (every 64-bit value, its smallest
// too); empty for fractions, numbers beyond 64 bits and other kinds.
std::optional<qint64> jsonInteger(const QJsonValue& v);
// A JSON value as a QVariant that keeps integers as qint64.
QVariant fromJson(const QJsonValue& v);

// ---- strict: the catalogue's records (products, ledger rows, units) -------

// The record can't be built: a present value has the wrong kind.
struct BadField : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// An integer as is (a whole real counts: JSON keeps no difference between 12 and
// 12.0); text is read as a decimal integer. Empty otherwise.
std::optional<qint64> strictInt(const QVariant& v);
// A real from a number, or from text read as a number (nothing is stripped).
// Empty when unreadable or not finite.
std::optional<double> strictReal(const QVariant& v);
// An amount (a price): strictReal rounded to whole cents by Money's one rule.
std::optional<double> strictAmount(const QVariant& v);
// Text as is; empty for a missing or null value. Any other kind throws BadField.
std::optional<QString> strictText(const QVariant& v, const char* key);

// ---- binding and wire texts ------------------------------------------------

// Variants for binding: an empty optional binds NULL.
template <class T>
QVariant bind(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// An amount bound in whole cents (NULL when empty).
QVariant bindAmount(const std::optional<double>& v);
// Missing, or a finite number (a stored or typed figure that may be bound).
inline bool finiteOrMissing(const std::optional<double>& v)
{
    return !v || std::isfinite(*v);
}

// Decimal text of an integer, "null" when empty (the texts the server reads).
QString intText(const std::optional<qint64>& v);
// Money with two decimals (rounded half away from zero); "0.00" when empty.
QString moneyText(const std::optional<double>& v);
// A quantity with up to three decimals (at least two), so weighed stock in grams
// survives the round trip: 5 -> "5.00", 0.333 -> "0.333", 1.25 -> "1.25".
QString quantityText(const std::optional<double>& v);
// A real as it is, unrounded (the invoice tables send their figures so): its
// shortest text keeping one decimal at least, 12 -> "12.0", 0.125 -> "0.125",
// -0 -> "0.0"; absent when there is none or it is not finite.
QString realText(const std::optional<double>& v, const QString& absent = QStringLiteral("null"));

} // namespace Fields
