#pragma once
#include "core/Money.h"

#include <QString>

#include <optional>

// What the amount fields of the money dialogs accept (read as every number
// field is, by NumberInput).
namespace AmountInput {

// The typed amount, or zero when the text is empty, not a number or beyond the limit.
Money readOrZero(const QString& text);
// The typed amount when it is above zero; nothing for an empty text, zero, a
// negative amount, a text that is not a number or an amount beyond the limit.
std::optional<Money> positive(const QString& text);
// Why the text is no amount above zero (empty when it is): the reader's own
// reason for a number beyond the limit, else invalid.
QString refusal(const QString& text, const QString& invalid);

} // namespace AmountInput
