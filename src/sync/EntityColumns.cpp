/*
 * Turns a JSON object into a map with the same keys, each value converted by Fields::fromJson.
 */
#include "sync/EntityColumns.h"

#include "core/Fields.h"

namespace Columns {

QVariantMap elementMap(const QJsonObject& element)
{
    QVariantMap m;
    for (auto it = element.constBegin(); it != element.constEnd(); ++it)
        m.insert(it.key(), Fields::fromJson(it.value()));
    return m;
}

} // namespace Columns
