#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// Readers and wire texts shared by the party records, which come from database
// rows and from downloaded maps.
namespace PartyFields {

// A downloaded amount that is present but does not read: the item is skipped
// rather than stored as 0.
struct Unreadable : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The lenient readers: thousands commas are removed from a text before it is
// read; a real read as an integer is truncated toward zero.
std::optional<double> parseDouble(const QVariant& v);
std::optional<qint64> parseInt(const QVariant& v);

// A decoded server map as a row (integers stay exact).
QVariantMap fromJson(const QJsonObject& o);
// The value's text; nothing when missing or null.
std::optional<QString> text(const QVariantMap& m, const char* key);
QString text(const QVariantMap& m, const char* key, const QString& fallback);
// A server amount: missing or null gives 0, anything else that does not read
// throws Unreadable.
double serverAmount(const QVariantMap& m, const char* key);

// What the ledger screens show of a stored kind or description: trimmed, first
// letter upper case, the rest lower case.
QString capitalised(const QString& text);
// A date cut before its first blank when it holds a "-" (a server date-time).
QString shownDate(const QString& text);
// A time cut to hours and minutes, each two digits ("9:05:33 PM" gives "09:05").
QString shownTime(const QString& text);

// Wire texts: two decimals; the shortest text with one decimal at least
// (1500 -> "1500.0"); an integer or "null".
QString twoDecimals(double amount);
QString shortestDecimal(double amount);
QString intOrNull(const std::optional<qint64>& v);
// A text or JSON null.
QJsonValue textOrNull(const std::optional<QString>& v);

// Amounts rounded to cents as they are stored.
double cents(double amount);

template <class T>
QVariant nullable(const std::optional<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace PartyFields

#include <QList>
#include <utility>

namespace PartyFields {
// An upload map with its keys in the order the server's readers expect.
using Pairs = QList<std::pair<QString, QJsonValue>>;
QJsonObject toObject(const Pairs& pairs);
} // namespace PartyFields
