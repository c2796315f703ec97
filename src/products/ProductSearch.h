#pragma once
#include "core/Sql.h"

#include <QString>

// The products screen's search, said in SQL so that the database finds the
// rows: a product matches when its name, category or brand holds the text in
// any case, or the decimal text of its item code does. The text is taken as
// typed, not trimmed. An empty text keeps every product that has something
// to match: a name, category or brand that is not empty, or a code.
namespace ProductSearch {

// What every listed product has: the condition of the partial index
// idx_products_listed, which SQLite takes only for the same condition.
QString listed();
// The condition a search text adds ("" for none) and its values.
QString condition(const QString& text, sql::Params& args);

} // namespace ProductSearch
