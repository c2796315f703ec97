/*
 * Requests an entity's download and turns the outcome into a DownloadResult. fetch waits until the
 * session's tokens are known, send makes the request, and judge decides whether the reply's
 * status, success flag and data fit the plan. Failures are told through ok and why, with sent
 * showing whether a request went out.
 */
#include "sync/SyncDownloader.h"

#include "core/Log.h"
#include "core/Session.h"
#include "net/ApiService.h"

#include <QJsonObject>
#include <QTimer>

namespace SyncDownloader {

DownloadResult judge(const DownloadPlan& plan, int status, const QJsonValue& body)
{
    DownloadResult r;
    r.sent = true;
    r.status = status;
    const QJsonObject o = body.toObject();
    if (status != 200) {
        r.why = QStringLiteral("status ") + QString::number(status);
        return r;
    }
    // A missing success, or one that is not a JSON boolean, such as 1 or "true", counts as false.
    if (plan.requireSuccess && !o.value(QStringLiteral("success")).toBool(false)) {
        r.why = QStringLiteral("success is not true: ") + o.value(QStringLiteral("message")).toString();
        return r;
    }
    r.data = o.value(QStringLiteral("data"));
    // An empty list or object has the right shape and passes. Any takes every value except null
    // and a missing one.
    const bool shapeOk = (plan.data == DownloadPlan::Data::List && r.data.isArray())
        || (plan.data == DownloadPlan::Data::Object && r.data.isObject())
        || (plan.data == DownloadPlan::Data::Any && !r.data.isUndefined() && !r.data.isNull());
    if (!shapeOk) {
        r.why = QStringLiteral("no usable data in the reply");
        return r;
    }
    r.ok = true;
    return r;
}

namespace {
void send(const DownloadPlan& plan, std::function<void(const DownloadResult&)> done)
{
    QString path = plan.path;
    if (plan.appendBranch)
        path += QString::number(Session::instance().branchId());
    ApiService::instance().download(path, [plan, done = std::move(done)](const ApiResult& reply) {
        DownloadResult r;
        // Without a reply there is no body to judge, but the request was made, so sent is true all
        // the same.
        if (!reply.isReply()) {
            r.sent = true;
            r.status = reply.status;
            r.why = reply.describe();
        } else {
            r = judge(plan, reply.status, reply.body);
        }
        if (!r.ok)
            dlog(QStringLiteral("❌ ") + plan.name + QStringLiteral(" download failed: ") + r.why);
        else
            dlog(QStringLiteral("⬇️ ") + plan.name + QStringLiteral(" download: status ") + QString::number(r.status));
        done(r);
    });
}
} // namespace

void fetch(const DownloadPlan& plan, std::function<void(const DownloadResult&)> done)
{
    if (!Session::instance().signedIn()) {
        dlog(QStringLiteral("⚠️ ") + plan.name + QStringLiteral(" download skipped: no signed-in user"));
        DownloadResult r;
        r.why = QStringLiteral("no signed-in user");
        // Deferred to the event loop, so done never runs before fetch has returned.
        QTimer::singleShot(0, [done = std::move(done), r] { done(r); });
        return;
    }
    // The start-up downloads may come before the tokens are read back from the
    // credential store; they wait for them, briefly.
    Session::instance().whenTokensKnown([plan, done = std::move(done)]() mutable {
        // Checked again because the sign-in may have ended during the wait for the tokens.
        if (!Session::instance().signedIn()) {
            DownloadResult r;
            r.why = QStringLiteral("no signed-in user");
            done(r);
            return;
        }
        send(plan, std::move(done));
    });
}

} // namespace SyncDownloader
