#include "core/I18nTables.h"

// The tables are filled in by the languages work; until then every key shows as itself.
namespace I18nTables {
const QHash<QString, QString>* table(const QString&)
{
    return nullptr;
}
} // namespace I18nTables
