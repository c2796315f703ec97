#pragma once
#include "core/InvoiceItem.h"
#include "products/ProductsModel.h"
#include "sales/TillTypes.h"

#include <QString>

// The entry row as a line would be made from it now: the texts of its fields,
// the product chosen and the till's discount settings.
struct TillEntry {
    ProductsModel product;
    QString code;
    QString description;
    QString price = QStringLiteral("1");
    QString quantity = QStringLiteral("1");
    QString discount = QStringLiteral("0");
    QString unit;
    WeightUnit weightUnit = WeightUnit::none;
    double productRate = 0;
    bool isAmountMode = false;
    DiscountMode mode = DiscountMode::amount;
    DiscountScope scope = DiscountScope::product;

    bool isWeightBased() const { return weightUnit != WeightUnit::none; }
    // The price of one unit of measure: per kilogram, or per gram for gram products.
    double rate() const { return WeightPricing::perQuantity(productRate, weightUnit); }
};

// One cart line made from the entry row. The quantity is rounded to
// thousandths first, a weight bought by amount included, and the total and
// cost are of that quantity; money is rounded to cents here (total, line
// discount, margin), so the totals add up to what is printed and stored.
namespace TillLine {

struct Made {
    InvoiceItem line;
    bool finite = true; // false: the quantity or the total is not a finite number
    QString refusal;    // why a field of the line is no number; empty when each one reads
    TillField refusedField = TillField::Quantity; // the field that is no number, or the quantity
    bool typed = true;  // false: a field is blank or part of a number ("-"), read as its default
};

Made make(const TillEntry& entry);

// Why the cart can't take the line, and the field to mend; an empty reason
// when it can.
struct Refusal {
    QString why;
    TillField field = TillField::Quantity;
};
Refusal refusal(const Made& made);

} // namespace TillLine
