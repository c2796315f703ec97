#include "banking/AmountInput.h"

namespace AmountInput {

Money readOrZero(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return Money::readOrZero(t);
}

std::optional<Money> positive(const QString& text)
{
    const Money m = readOrZero(text);
    if (m <= Money())
        return std::nullopt;
    return m;
}

} // namespace AmountInput
