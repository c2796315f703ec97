#pragma once
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

// The server's amounts as the money records store them from a download or a
// push (other values go through core/Fields).
namespace MoneyFields {

// A downloaded money value that is present but can't be read: the item is
// skipped rather than stored as 0.
struct Unreadable : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// A server amount in cents-rounded form: missing or null gives 0, commas are
// removed, anything else that does not read (or is not finite) throws Unreadable.
double serverAmount(const QVariantMap& m, const char* key);

} // namespace MoneyFields
