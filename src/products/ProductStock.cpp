/*
 * Checks the numbers first, then builds a SET clause together with its values, leaving the table,
 * the WHERE clause and the execution to the caller.
 */
#include "products/ProductStock.h"

#include "core/Fields.h"

#include <cmath>

namespace ProductStock {

Result<Change> increase(qint64 id, double quantity, const PriceChange& prices)
{
    if (!std::isfinite(quantity) || !Fields::finiteOrMissing(prices.purchasePrice)
        || !Fields::finiteOrMissing(prices.salePrice) || !Fields::finiteOrMissing(prices.setmargin))
        return Failure{QStringLiteral("The quantity or a price is not a number (product ID: ") + QString::number(id)
                       + QLatin1Char(')')};
    // The sum is done on the stored value: no recorded stock and a quantity of 5 give 5, and
    // decrease by 5 from 3 gives -2.
    Change c{QStringLiteral("quantity = COALESCE(quantity, 0) + ?"), {quantity}};
    // This tests for presence, not value: a price of 0 is still written, a missing one leaves its
    // column untouched. Each clause and its value are added together to keep the placeholders in
    // step.
    if (prices.purchasePrice) {
        c.set += QStringLiteral(", p_price = ?");
        c.params << Fields::bindAmount(prices.purchasePrice);
    }
    if (prices.salePrice) {
        c.set += QStringLiteral(", s_price = ?");
        c.params << Fields::bindAmount(prices.salePrice);
    }
    if (prices.setmargin) {
        c.set += QStringLiteral(", margin = ?");
        c.params << Fields::bindAmount(prices.setmargin);
    }
    return c;
}

Result<Change> decrease(qint64 id, double quantity)
{
    if (!std::isfinite(quantity))
        return Failure{QStringLiteral("The quantity is not a number (product ID: ") + QString::number(id)
                       + QLatin1Char(')')};
    return Change{QStringLiteral("quantity = COALESCE(quantity, 0) - ?"), {quantity}};
}

} // namespace ProductStock
