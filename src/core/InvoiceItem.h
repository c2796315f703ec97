#pragma once
#include "core/Money.h"

#include <QString>

// One invoice line as a till makes it: the sale and purchase bookings store
// it and the invoice prints it. Money is in cents and the quantity in
// thousandths from the moment the line is made, so nothing reads the line
// twice. A line's total is its price times the quantity it books (a weight
// bought by amount excepted: its total is the amount).
struct InvoiceItem {
    qint64 productId = 0;
    QString code;
    QString description;
    QString unit;
    Quantity quantity;          // what the stock moves by
    double enteredQuantity = 0; // as typed: a count, a weight, or the amount a weight was bought for
    bool isWeightBased = false;
    bool isAmountMode = false;
    // As entered: a sale keeps the figure typed (0.333 stays 0.333, as it is
    // stored); a purchase's is in cents already.
    double unitPrice = 0;
    double discount = 0; // as typed: an amount or a percentage
    Money discountValue; // the line's discount in money
    Money total;         // before the line's discount
    // A sale's: what the line earns over its cost. A purchase's: the sale
    // price less the unit price (0 without a sale price).
    Money margin;
    Money salePrice; // a purchase's new sale price for the product

    // The name messages use: the description, else the product's id.
    QString name() const { return description.isEmpty() ? QString::number(productId) : description; }
    // A purchase line's margin as a percentage of its unit price.
    double marginPercent() const
    {
        return unitPrice > 0 ? margin.toDouble() / unitPrice * 100 : 0.0;
    }
    bool operator==(const InvoiceItem&) const = default;
};
