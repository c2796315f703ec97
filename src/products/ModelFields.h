#pragma once
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

// Field readers shared by the catalogue's records (products, ledger rows, units).
// Values arrive from database rows or from decoded server maps.
namespace ModelFields {

// The record can't be built: a present value has the wrong kind.
struct BadField : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// An integer as is (a whole real counts: JSON keeps no difference between 12 and
// 12.0); text is read as a decimal integer. Empty otherwise.
std::optional<qint64> toInt(const QVariant& v);
// A real from a number, or from text read as a number (nothing is stripped).
// Empty when unreadable or not finite.
std::optional<double> toReal(const QVariant& v);
// Text as is; empty for a missing or null value. Any other kind throws BadField.
std::optional<QString> toText(const QVariant& v, const char* key);

// A JSON value as a variant (integers stay exact 64-bit integers).
QVariant fromJson(const QJsonValue& v);

// Variants for binding: an empty optional binds NULL.
template <class T>
QVariant bind(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

// Decimal text of an integer, "null" when empty (the texts the server reads).
QString intText(const std::optional<qint64>& v);
// Money with two decimals; "0.00" when empty.
QString moneyText(const std::optional<double>& v);
// A quantity with up to three decimals (at least two), so weighed stock in grams
// survives the round trip: 5 -> "5.00", 0.333 -> "0.333", 1.25 -> "1.25".
QString quantityText(const std::optional<double>& v);

} // namespace ModelFields
