#pragma once
#include "core/Log.h"
#include "core/Result.h"

// Logs why a party operation failed and hands the reason on.
inline Failure partyFailure(const QString& why)
{
    dlog(QStringLiteral("❌ ") + why);
    return Failure{why};
}
