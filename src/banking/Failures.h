#pragma once
#include "core/Result.h"

namespace MoneyFailure {

// Logs why an operation failed and hands the reason on, so an operation can
// `return fail(why);`.
Failure fail(const QString& why);

} // namespace MoneyFailure
