#include "core/SqlSums.h"

namespace sql {

QString cents(const QString& expression)
{
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * 100) AS INTEGER)").arg(expression);
}

} // namespace sql
