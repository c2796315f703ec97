/*
 * Sends GET and POST requests through one waiting line per scheme, host and port. The public calls
 * end in send(), which builds the request and queues it; pump() takes waiting requests as slots
 * come free, and start() probes the connection before handing the request to ApiReply::watch().
 * Failed probe or finished reply, the result passes through the finish step in start(), which
 * frees the slot and pumps again before the caller's callback runs. The lanes are shared without a
 * lock, so all of this belongs on one thread.
 */
#include "net/ApiService.h"

#include "core/Constants.h"
#include "core/Log.h"
#include "core/Session.h"
#include "net/ApiReply.h"
#include "net/ConnectionProbe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQueue>
#include <QUrl>

bool ApiResult::success() const
{
    // The status plays no part here; a missing or non-boolean "success" counts as false.
    return body.isObject() && body.toObject().value(QStringLiteral("success")).toBool(false);
}

QJsonValue ApiResult::data() const
{
    // A body that is no object gives null, an object without "data" gives undefined.
    return body.isObject() ? body.toObject().value(QStringLiteral("data")) : QJsonValue();
}

QString ApiResult::message() const
{
    if (!body.isObject())
        return {};
    const QJsonValue m = body.toObject().value(QStringLiteral("message"));
    return m.isString() ? m.toString() : QString();
}

QString ApiResult::describe() const
{
    switch (kind) {
    case Kind::Reply:
        return QStringLiteral("status ") + QString::number(status);
    case Kind::ServerError:
        return QStringLiteral("server error, status ") + QString::number(status);
    case Kind::Timeout:
        return QStringLiteral("timeout: ") + error;
    case Kind::TransportError:
        break;
    }
    return QStringLiteral("connection failed: ") + error;
}

struct ApiService::Queued {
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
    Callback done;
    Options options;
};

// running counts a request from its connection probe until its result is in, so a probe occupies a
// slot too.
struct ApiService::Lane {
    int running = 0;
    QQueue<Queued> waiting;
};

ApiService::ApiService(QObject* parent)
    : QObject(parent)
    , m_lanes(std::make_unique<QHash<QString, Lane>>())
{
}

// Defined here because destroying the hash needs the complete Lane, which the header only
// declares.
ApiService::~ApiService() = default;

ApiService& ApiService::instance()
{
    // Never deleted, so the service stays usable while static objects are destroyed at exit.
    static ApiService* s = new ApiService();
    return *s;
}

void ApiService::initialize()
{
    m_initialized = true;
}

QNetworkAccessManager* ApiService::manager()
{
    if (!m_nam)
        m_nam = new QNetworkAccessManager(this);
    return m_nam;
}

QString ApiService::urlFor(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')))
        return Constants::baseUrl() + path;
    return path;
}

QByteArray ApiService::cookieHeader(const std::optional<QString>& access, const std::optional<QString>& refresh)
{
    // Only an absent token becomes "null"; a present but empty one stays empty.
    const QString a = access ? *access : QStringLiteral("null");
    const QString r = refresh ? *refresh : QStringLiteral("null");
    return (QStringLiteral("accessToken=") + a + QStringLiteral("; refreshToken=") + r).toUtf8();
}

QByteArray ApiService::sessionCookie()
{
    const auto& user = Session::instance().current();
    if (!user)
        return cookieHeader(std::nullopt, std::nullopt);
    return cookieHeader(user->accessToken, user->refreshToken);
}

void ApiService::get(const QString& path, Callback done, const Options& options)
{
    send("GET", path, {}, std::move(done), options);
}

void ApiService::post(const QString& path, const QJsonValue& body, Callback done, const Options& options)
{
    // A body that is neither array nor object goes out as "{}", because toObject() then gives an
    // empty object.
    const QByteArray bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    send("POST", path, bytes, std::move(done), options);
}

void ApiService::download(const QString& path, Callback done)
{
    Options o;
    o.withCookie = true;
    o.receiveTimeoutMs = kDownloadReceiveTimeoutMs;
    o.deadlineMs = kDownloadDeadlineMs;
    get(path, std::move(done), o);
}

void ApiService::send(const QByteArray& verb, const QString& path, const QByteArray& body, Callback done,
                      const Options& options)
{
    QNetworkRequest request{QUrl(urlFor(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    // The cookie is fixed when the request is queued; a change of session while it waits does not
    // alter it.
    if (options.withCookie)
        request.setRawHeader("Cookie", sessionCookie());
    // Runs last because setRawHeader() replaces a header of the same name: an option can override
    // Accept or Cookie.
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    // path() leaves out the query, so its values do not reach the log.
    if (m_initialized)
        dlog(QStringLiteral("➡️ ") + QString::fromLatin1(verb) + QLatin1Char(' ') + request.url().path());
    const QUrl url = request.url();
    const QString host = url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char(':') + QString::number(url.port());
    (*m_lanes)[host].waiting.enqueue(Queued{request, verb, body, std::move(done), options});
    pump(host);
}

void ApiService::pump(const QString& host)
{
    Lane& lane = (*m_lanes)[host];
    while (lane.running < kMaxRequestsPerHost && !lane.waiting.isEmpty()) {
        // Counted before start(), because finish gives the slot back with its own decrement. With
        // eight requests queued on an idle host, six start and two wait until a slot is freed.
        ++lane.running;
        start(host, lane.waiting.dequeue());
    }
}

void ApiService::start(const QString& host, Queued queued)
{
    auto finish = [this, host, done = std::move(queued.done)](const ApiResult& result) {
        // The lane is looked up again because a reference into the hash can go stale once another
        // host is added. Refilling before done() puts requests made by the callback behind those
        // already waiting.
        --(*m_lanes)[host].running;
        pump(host);
        if (done)
            done(result);
    };
    // Both values are read out first, since queued is moved into the lambda within the same call.
    const QUrl url = queued.request.url();
    const int connectMs = queued.options.connectTimeoutMs;
    ConnectionProbe::check(url, connectMs, this,
                           [this, queued = std::move(queued), finish = std::move(finish)](
                               const ConnectionProbe::Outcome& probe) mutable {
        if (!probe.connected) {
            ApiResult result;
            result.kind = probe.timedOut ? ApiResult::Kind::Timeout : ApiResult::Kind::TransportError;
            result.error = probe.error;
            finish(result);
            return;
        }
        // watch() starts the quiet and deadline timers, so time spent queued or probing does not
        // count against them.
        ApiReply::watch(manager()->sendCustomRequest(queued.request, queued.verb, queued.body), queued.options,
                        std::move(finish));
    });
}
