#pragma once
#include <QString>

#include <optional>

// The money amounts of the cash, bank and journal tables as the REAL columns and
// the wire hold them, rounded by Money's one rule (cents, half away from zero,
// 1.005 is 1.01) before they are stored, compared or sent. Unlike Money, an
// amount that is not finite reads as nothing, so a posting can refuse it.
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
