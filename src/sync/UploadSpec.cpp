/*
 * Makes filter closures to be called at read time; the branch one then gives an empty Filter
 * without a signed-in user, otherwise a condition on that user's branch.
 */
#include "sync/UploadSpec.h"

#include "core/Session.h"

std::function<UploadSpec::Filter()> UploadSpec::where(const QString& condition, const QVariantList& values)
{
    return [condition, values] { return Filter(std::pair<QString, QVariantList>(condition, values)); };
}

std::function<UploadSpec::Filter()> UploadSpec::currentBranch()
{
    return [] {
        if (!Session::instance().signedIn())
            return Filter();
        return Filter(std::pair<QString, QVariantList>(QStringLiteral("branchId = ?"), {Session::instance().branchId()}));
    };
}
