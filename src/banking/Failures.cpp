#include "banking/Failures.h"

#include "core/Log.h"

namespace MoneyFailure {

bool fail(QString* error, const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    if (error)
        *error = why;
    return false;
}

} // namespace MoneyFailure
