#pragma once
#include <QString>

// The money texts of the purchase details and returns (the lists show
// Money::withCurrency). Each builds its sign, symbol and digits itself: a
// negative amount reads "-PKR12.00", never in parentheses.
namespace PurchaseMoneyTexts {

// The purchase details: the current language's digits and grouping after
// "PKR ": "PKR 1,234.50".
QString details(const QString& currency, double amount);
// The return dialog: the currency right before the amount: "PKR1,234.50".
QString dialog(const QString& currency, double amount);
// The return details: "PKR 1,234.50".
QString returnDetails(const QString& currency, double amount);

// A stored quantity: up to three decimals, no trailing zeros ("2.5", "3").
QString quantity(double value);

} // namespace PurchaseMoneyTexts
