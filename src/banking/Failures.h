#pragma once
#include <QString>

namespace MoneyFailure {

// Logs why an operation failed and hands the reason to a caller that asked for
// it; false, so an operation can `return fail(error, why);`.
bool fail(QString* error, const QString& why);

} // namespace MoneyFailure
