/*
 * Composes SQL conditions only and runs nothing; the caller puts the text into its WHERE clause
 * and binds args in the order they were filled.
 */
#include "products/ProductSearch.h"

#include "core/SearchText.h"

#include <QStringList>

namespace ProductSearch {

QString listed()
{
    // The schema's index repeats this condition.
    return QStringLiteral("(item_code IS NOT NULL OR item_name <> '' OR category <> '' OR brand <> '')");
}

QString condition(const QString& text, sql::Params& args)
{
    if (text.isEmpty())
        return {};
    QStringList any;
    for (const char* column : {"item_name", "category", "brand"})
        any << SearchText::holds(QLatin1String(column), text, args);
    if (SearchText::canBeNumber(text))
        any << SearchText::holds(QStringLiteral("CAST(item_code AS TEXT)"), text, args);
    // The brackets keep the ORs together when the caller joins this to other conditions with AND.
    return QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace ProductSearch
