#pragma once
#include <QHash>
#include <QString>

// The translation tables built into the program: "en", "ps" and "ar".
namespace I18nTables {
// The table of a language code, or nullptr for a language without one.
const QHash<QString, QString>* table(const QString& language);
} // namespace I18nTables
