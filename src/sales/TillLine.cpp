#include "sales/TillLine.h"

#include "core/Money.h"
#include "core/TillNumbers.h"
#include "products/InvoiceBooking.h"
#include "sales/SaleBooking.h"

#include <cmath>

namespace TillLine {

Made make(const TillEntry& e)
{
    const double q = TillNumbers::read(e.quantity, 1.0);
    const double d = TillNumbers::read(e.discount, 0.0);
    const double purchase = e.product.p_price.value_or(0.0);
    const double sale = e.product.s_price.value_or(0.0);

    // A count or a weight is priced as it is booked, in thousandths: "1.0002"
    // kg at 90 is 1 kg for 90.00. Bought by amount, the amount is the total
    // and the weight it buys is booked to the thousandth.
    double unitPrice = 0;
    double quantity = Quantity::rounded(q);
    double gross = 0;
    if (!e.isWeightBased()) {
        unitPrice = TillNumbers::read(e.price, 0.0);
        gross = unitPrice * quantity;
    } else if (!e.isAmountMode) {
        unitPrice = sale;
        gross = e.rate() * quantity;
    } else {
        unitPrice = sale;
        gross = q;
        quantity = Quantity::rounded(q / e.rate());
    }
    Made made;
    const auto refused = TillNumbers::firstRefused<TillField>(
        {{e.quantity, QStringLiteral("Quantity"), TillField::Quantity},
         {e.discount, QStringLiteral("Discount"), TillField::Discount},
         {e.isWeightBased() ? QString() : e.price, QStringLiteral("Price"), TillField::Price}});
    made.refusal = refused.why;
    if (!refused.why.isEmpty())
        made.refusedField = refused.field;
    made.finite = made.refusal.isEmpty() && std::isfinite(gross) && std::isfinite(q) && std::isfinite(quantity);
    made.typed = TillNumbers::read(e.quantity) && TillNumbers::read(e.discount)
        && (e.isWeightBased() || TillNumbers::read(e.price));
    const Money total = Money::fromDouble(gross);
    Money discount;
    if (e.scope == DiscountScope::product)
        discount = Money::fromDouble(e.mode == DiscountMode::percent ? d / 100.0 * total.toDouble() : d);
    const double unitCost = WeightPricing::perQuantity(purchase, e.weightUnit);
    const Money cost = Money::fromDouble(unitCost * quantity);
    const Money margin = total - discount - cost;

    InvoiceItem& l = made.line;
    l.productId = e.product.id.value_or(0);
    l.code = e.code;
    l.description = e.description;
    l.unit = e.unit;
    l.quantity = Quantity::fromDouble(quantity).value_or(Quantity()); // none: not finite, never added
    l.enteredQuantity = q;
    l.isWeightBased = e.isWeightBased();
    l.isAmountMode = e.isAmountMode;
    l.unitPrice = unitPrice;
    l.discount = d;
    l.discountValue = discount;
    l.total = total;
    l.margin = margin;
    return made;
}

Refusal refusal(const Made& made)
{
    if (!made.finite)
        return {made.refusal.isEmpty() ? QStringLiteral("The quantity or the total of this line is not a number")
                                       : made.refusal,
                made.refusedField};
    const InvoiceItem& l = made.line;
    const QString why = SaleBooking::lineRefusal(l);
    if (why.isEmpty())
        return {};
    // The booking looks at the quantity, the price, the total, then the
    // discount. A total beyond the largest amount is the quantity's to mend:
    // the price is the product's.
    return {why, l.quantity <= Quantity()                     ? TillField::Quantity
                 : l.unitPrice < 0                            ? TillField::Price
                 : !InvoiceBooking::totalRefusal(l).isEmpty() ? TillField::Quantity
                                                              : TillField::Discount};
}

} // namespace TillLine
