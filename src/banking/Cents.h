#pragma once
#include <QString>

#include <optional>

// Money amounts of the cash, bank and journal tables: every computed amount and
// balance is rounded to cents (half away from zero, judged on the decimal text
// the value prints as, so 1.005 is 1.01) before it is stored, compared or sent.
namespace Cents {

// Whole cents; nothing for a value that is not finite.
std::optional<qint64> of(double amount);
// The amount rounded to cents; nothing when it is not finite.
std::optional<double> rounded(double amount);
double toAmount(qint64 cents);

// The shortest decimal text that reads back as the rounded value, with at least
// one decimal: 1500 -> "1500.0", 0.1 + 0.2 -> "0.3".
QString shortestText(double amount);
// Exactly `decimals` decimals of the rounded value: 250 -> "250.0000".
QString fixedText(double amount, int decimals);

} // namespace Cents
