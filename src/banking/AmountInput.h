#pragma once
#include "core/Money.h"

#include <QString>

#include <optional>

// What the amount fields of the money dialogs accept.
namespace AmountInput {

// The typed amount, or zero when the text is empty or not a number.
Money readOrZero(const QString& text);
// The typed amount when it is above zero; nothing for an empty text, zero, a
// negative amount or a text that is not a number.
std::optional<Money> positive(const QString& text);

} // namespace AmountInput
