#include "banking/Cents.h"

#include "core/Money.h"

#include <cmath>

namespace Cents {

std::optional<qint64> of(double amount)
{
    // Money reads a non-finite amount as zero; a booking must refuse it instead.
    if (!std::isfinite(amount))
        return std::nullopt;
    return Money::fromDouble(amount).cents();
}

std::optional<double> rounded(double amount)
{
    const auto c = of(amount);
    if (!c)
        return std::nullopt;
    return toAmount(*c);
}

double toAmount(qint64 cents)
{
    return Money::fromCents(cents).toDouble();
}

} // namespace Cents
