#pragma once
#include "core/Money.h"
#include "core/Result.h"

#include <QString>

#include <optional>

// The one reader of every number field a person types into (amounts, prices,
// quantities, discounts, balances). It takes a plain decimal with an optional
// sign ("12", "-3.5", ".5", "1e3"), thousands grouped by three ("1,250.75"),
// and Arabic-Indic digits with their own separators. Anything else is refused
// with a message, never read as 0 or 1: "2,5" could mean 2.5 or 25. So is a
// number beyond Money::limit(), in any field.
namespace NumberInput {

// The number typed; empty for a blank field (the caller knows its default).
// The failure says why, for the user; a non-empty label starts it ("Paid: ...").
Result<std::optional<double>> read(const QString& text, const QString& label = {});
// An amount in cents; a blank field is zero.
Result<Money> amount(const QString& text, const QString& label = {});
// The number of a field that reads; empty for a blank or refused one (for
// live totals while typing: the booking refuses the field with read()).
std::optional<double> value(const QString& text);

// The text with every digit of another script (Arabic-Indic, Eastern
// Arabic-Indic, ...) as its Latin one; nothing else changes.
QString latinDigits(const QString& text);

// The text is a number beyond the limit (a field with its own words for "not
// a number" still says this one).
bool beyondLimit(const QString& text);

// Why an amount can't be booked (empty when it can): beyond the limit.
QString refusal(Money amount, const QString& label = {});

} // namespace NumberInput
