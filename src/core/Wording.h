#pragma once
#include <QString>

// Texts that the layers below the interface's texts give the person at the
// till, by the key of the interface's tables: the texts' area installs their
// lookup at start-up. Until then a text is its key.
namespace Wording {

using Lookup = QString (*)(const QString& key);
void install(Lookup lookup);
// The text of key in the language chosen.
QString text(const char* key);

} // namespace Wording
