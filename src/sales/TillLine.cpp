#include "sales/TillLine.h"

#include "core/Money.h"
#include "core/TillNumbers.h"

#include <cmath>

namespace TillLine {

const QStringList& keys()
{
    static const QStringList k{"code", "description", "unitPrice", "quantity", "discount", "discountValue",
                               "grandDiscount", "total", "productId", "unit", "isWeightBased", "displayQuantity",
                               "isAmountMode", "margin", "purchasePrice"};
    return k;
}

Made make(const TillEntry& e)
{
    const double q = TillNumbers::read(e.quantity, 1.0);
    const double d = TillNumbers::read(e.discount, 0.0);
    const double purchase = e.product.p_price.value_or(0.0);
    const double sale = e.product.s_price.value_or(0.0);

    double unitPrice = 0;
    double quantity = q;
    double gross = 0;
    if (!e.isWeightBased()) {
        unitPrice = TillNumbers::read(e.price, 0.0);
        gross = unitPrice * q;
    } else if (!e.isAmountMode) {
        unitPrice = sale;
        gross = e.rate() * q;
    } else {
        unitPrice = sale;
        gross = q;
        quantity = Quantity::round(q / e.rate());
    }
    Made made;
    made.refusal = TillNumbers::refusal({{e.quantity, QStringLiteral("Quantity")},
                                         {e.discount, QStringLiteral("Discount")},
                                         {e.isWeightBased() ? QString() : e.price, QStringLiteral("Price")}});
    made.finite = made.refusal.isEmpty() && std::isfinite(gross) && std::isfinite(quantity);
    const Money total = Money::fromDouble(gross);
    Money discount;
    if (e.scope == DiscountScope::product)
        discount = Money::fromDouble(e.mode == DiscountMode::percent ? d / 100.0 * total.toDouble() : d);
    const double unitCost = WeightPricing::perQuantity(purchase, e.weightUnit);
    const Money cost = Money::fromDouble(unitCost * quantity);
    const Money margin = total - discount - cost;

    QVariantMap& m = made.map;
    m.insert(QStringLiteral("code"), e.code);
    m.insert(QStringLiteral("description"), e.description);
    m.insert(QStringLiteral("unitPrice"), unitPrice);
    m.insert(QStringLiteral("quantity"), quantity);
    m.insert(QStringLiteral("discount"), d);
    m.insert(QStringLiteral("discountValue"), discount.toDouble());
    m.insert(QStringLiteral("grandDiscount"), e.grandDiscount);
    m.insert(QStringLiteral("total"), total.toDouble());
    m.insert(QStringLiteral("productId"), e.product.id.value_or(0));
    m.insert(QStringLiteral("unit"), e.unit);
    m.insert(QStringLiteral("isWeightBased"), e.isWeightBased());
    m.insert(QStringLiteral("displayQuantity"), q);
    m.insert(QStringLiteral("isAmountMode"), e.isAmountMode);
    m.insert(QStringLiteral("margin"), margin.toDouble());
    m.insert(QStringLiteral("purchasePrice"), purchase);
    return made;
}

double margin(const TillEntry& entry)
{
    return make(entry).map.value(QStringLiteral("margin")).toDouble();
}

} // namespace TillLine
