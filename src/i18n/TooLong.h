#pragma once
#include "core/Result.h"
#include "core/TextBounds.h"

// The refusal of a text longer than its bound, in the language in force.
namespace TooLong {

// "Full Name is too long: at most 100 characters".
QString message(const TextBounds::Field& field);
// The message of the first field that is too long; success when all fit.
Outcome check(const QList<TextBounds::Field>& fields);

} // namespace TooLong
