/*
 * Writes the reason to the log, then returns the same text as a Failure.
 */
#include "banking/Failures.h"

#include "core/Log.h"

namespace MoneyFailure {

Failure fail(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}

} // namespace MoneyFailure
