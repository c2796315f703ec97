#pragma once
#include "products/WeightPricing.h"

#include <QString>

// The till's settings and the places its keyboard focus goes to.
enum class DiscountMode { amount, percent };
enum class DiscountScope { product, grand };

// The fields and buttons the till state asks the screen to focus.
enum class TillField { CustomerSearch, Product, Price, Quantity, Discount, AddButton, Paid, GrandDiscount };

// A message the screen shows as a notification card.
struct TillNotice {
    enum class Tone { Success, Error, Warning };
    Tone tone = Tone::Error;
    QString text;
    int durationMs = 3000;
};
