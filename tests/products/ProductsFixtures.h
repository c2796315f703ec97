#pragma once
// The catalogue's tests use the shared sync helpers.
#include "SyncFixtures.h"

#include "core/ListWindow.h"
#include "products/ProductSearch.h"
#include "products/ProductsController.h"

namespace fixtures {

// The products the products page lists for a search text, in its order, read
// through the window its model reads.
inline QList<ProductsModel> listed(const QString& search = {})
{
    ListWindow window(ProductsController::listQuery());
    sql::Params args;
    const QString condition = ProductSearch::condition(search, args);
    window.setFilter(condition, args);
    QList<ProductsModel> out;
    for (int i = 0; i < window.count(); ++i)
        out << ProductsModel::fromMap(window.row(i));
    return out;
}

} // namespace fixtures
