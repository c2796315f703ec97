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

} // namespace Cents
