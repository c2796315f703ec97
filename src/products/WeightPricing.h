#pragma once
#include "core/Money.h"

#include <QString>

#include <optional>

// Products sold by weight: "kg", "g" or "gm" (any case). Both their prices are
// per kilogram; a gram product's quantity (and stock) is counted in grams.
enum class WeightUnit { none, kg, g };

// The one rule every screen prices a weighed line by.
namespace WeightPricing {

WeightUnit unitOf(const QString& unit);
inline WeightUnit unitOf(const std::optional<QString>& unit) { return unitOf(unit.value_or(QString())); }
// The unit's prices are per kilogram.
inline bool perKilogram(const QString& unit) { return unitOf(unit) != WeightUnit::none; }
// The price of one unit of the line's quantity: per gram for gram products,
// else the stored price itself.
double perQuantity(double price, WeightUnit unit);
// The amount of a line: its quantity at that price, rounded to cents once.
Money lineTotal(Money price, Quantity quantity, WeightUnit unit);

} // namespace WeightPricing
