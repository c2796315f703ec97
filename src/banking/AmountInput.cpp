/*
 * Reads typed amounts through NumberInput and gives the dialogs either a Money value or the
 * message to show.
 */
#include "banking/AmountInput.h"

#include "core/NumberInput.h"

namespace AmountInput {

Money readOrZero(const QString& text)
{
    return NumberInput::amount(text).valueOr(Money());
}

std::optional<Money> positive(const QString& text)
{
    const auto m = NumberInput::amount(text);
    if (!m || *m <= Money())
        return std::nullopt;
    return *m;
}

QString refusal(const QString& text, const QString& invalid)
{
    // Asked first, because positive also gives nothing here and the reader's reason would be lost.
    if (NumberInput::beyondLimit(text))
        return NumberInput::read(text).error();
    return positive(text) ? QString() : invalid;
}

} // namespace AmountInput
