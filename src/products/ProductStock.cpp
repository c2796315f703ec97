#include "products/ProductStock.h"

#include "core/Money.h"

#include <cmath>

namespace {

bool finite(const std::optional<double>& v)
{
    return !v || std::isfinite(*v);
}

} // namespace

namespace ProductStock {

Result<Change> increase(qint64 id, double quantity, const PriceChange& prices)
{
    if (!std::isfinite(quantity) || !finite(prices.purchasePrice) || !finite(prices.salePrice)
        || !finite(prices.setmargin))
        return Failure{QStringLiteral("The quantity or a price is not a number (product ID: ") + QString::number(id)
                       + QLatin1Char(')')};
    Change c{QStringLiteral("quantity = COALESCE(quantity, 0) + ?"), {quantity}};
    if (prices.purchasePrice) {
        c.set += QStringLiteral(", p_price = ?");
        c.params << Money::fromDouble(*prices.purchasePrice).toDouble();
    }
    if (prices.salePrice) {
        c.set += QStringLiteral(", s_price = ?");
        c.params << Money::fromDouble(*prices.salePrice).toDouble();
    }
    if (prices.setmargin) {
        c.set += QStringLiteral(", margin = ?");
        c.params << Money::fromDouble(*prices.setmargin).toDouble();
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
