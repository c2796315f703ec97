#pragma once
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// Readers shared by the money records, which come from database rows and from
// downloaded or pushed maps (the single values go through core/Fields).
namespace MoneyFields {

// A downloaded money value that is present but can't be read: the item is
// skipped rather than stored as 0.
struct Unreadable : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The value's text; nothing when missing or null.
std::optional<QString> text(const QVariantMap& m, const char* key);
QString text(const QVariantMap& m, const char* key, const QString& fallback);
// A server amount in cents-rounded form: missing or null gives 0, commas are
// removed, anything else that does not read (or is not finite) throws Unreadable.
double serverAmount(const QVariantMap& m, const char* key);

} // namespace MoneyFields
