/*
 * Recognizes weight units by their text and prices gram quantities from per-kilogram prices.
 */
#include "products/WeightPricing.h"

namespace WeightPricing {

WeightUnit unitOf(const QString& unit)
{
    const QString u = unit.trimmed().toLower();
    if (u == QLatin1String("kg"))
        return WeightUnit::kg;
    if (u == QLatin1String("g") || u == QLatin1String("gm"))
        return WeightUnit::g;
    return WeightUnit::none;
}

double perQuantity(double price, WeightUnit unit)
{
    return unit == WeightUnit::g ? price / 1000.0 : price;
}

Money lineTotal(Money price, Quantity quantity, WeightUnit unit)
{
    if (unit != WeightUnit::g)
        return price.times(quantity);
    // Rounded at the end: 250 g at 3.99 is 0.9975, so 1.00; a rounded price per gram would be
    // 0.00.
    return Money::fromDouble(perQuantity(price.toDouble(), unit) * quantity.toDouble());
}

} // namespace WeightPricing
