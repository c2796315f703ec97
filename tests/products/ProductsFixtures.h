#pragma once
// The catalogue's tests use the shared sync helpers.
#include "SyncFixtures.h"

#include "core/Booking.h"
#include "core/ListWindow.h"
#include "products/ProductSearch.h"
#include "products/ProductsController.h"
#include "products/StockPostings.h"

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

// A stock line booked as the bookings book it (in as a purchase, out as a
// sale), in a booking of its own or the caller's; the catalogue given shows
// the row and uploads it.
inline Outcome postStock(ProductsController& catalogue, qint64 productId, bool in, double quantity,
                         const StockPostings::PriceChange& prices = {})
{
    StockPostings::Line line;
    line.productId = productId;
    line.movement = in ? StockPostings::Movement::Purchase : StockPostings::Movement::Sale;
    line.quantity = Quantity::fromDouble(quantity);
    line.prices = prices;
    return Booking::run([&]() -> Outcome {
        StockPostings::Batch batch(catalogue);
        if (Outcome posted = batch.post(line); !posted)
            return posted;
        batch.done();
        return {};
    });
}

} // namespace fixtures
