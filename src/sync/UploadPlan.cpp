/*
 * Builds pending-row filters as closures: where() copies its fixed condition, while
 * currentBranch() looks at the session on every call, so a later sign-in or branch takes effect.
 */
#include "sync/UploadPlan.h"

#include "core/Session.h"

std::function<UploadPlan::Filter()> UploadPlan::where(const QString& condition, const QVariantList& values)
{
    return [condition, values] { return Filter(std::pair<QString, QVariantList>(condition, values)); };
}

std::function<UploadPlan::Filter()> UploadPlan::currentBranch()
{
    return [] {
        if (!Session::instance().signedIn())
            return Filter();
        return Filter(std::pair<QString, QVariantList>(QStringLiteral("branchId = ?"), {Session::instance().branchId()}));
    };
}
