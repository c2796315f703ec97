#include "net/ApiService.h"

#include "core/Constants.h"
#include "core/Log.h"
#include "core/Session.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

bool ApiResult::success() const
{
    return body.isObject() && body.toObject().value(QStringLiteral("success")).toBool(false);
}

bool ApiResult::hasData() const
{
    if (!body.isObject())
        return false;
    const QJsonValue d = body.toObject().value(QStringLiteral("data"));
    return !d.isUndefined() && !d.isNull();
}

QJsonValue ApiResult::data() const
{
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

ApiService::ApiService(QObject* parent)
    : QObject(parent)
{
}

ApiService& ApiService::instance()
{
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
    const QByteArray bytes = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    send("POST", path, bytes, std::move(done), options);
}

void ApiService::download(const QString& path, Callback done)
{
    Options o;
    o.withCookie = true;
    o.receiveTimeoutMs = kDownloadReceiveTimeoutMs;
    get(path, std::move(done), o);
}

void ApiService::send(const QByteArray& verb, const QString& path, const QByteArray& body, Callback done,
                      const Options& options)
{
    QNetworkRequest request{QUrl(urlFor(path))};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    if (options.withCookie)
        request.setRawHeader("Cookie", sessionCookie());
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    if (options.receiveTimeoutMs > 0)
        request.setTransferTimeout(options.receiveTimeoutMs);
    if (m_initialized)
        dlog(QStringLiteral("➡️ ") + QString::fromLatin1(verb) + QLatin1Char(' ') + request.url().path());

    QNetworkReply* reply = manager()->sendCustomRequest(request, verb, body);

    // Until the request is on the wire, the connection time-out runs.
    auto* connectTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    auto connectTimedOut = std::make_shared<bool>(false);
    QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, connectTimedOut] {
        *connectTimedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, connectTimer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, connectTimer, &QTimer::stop);
    if (options.connectTimeoutMs > 0)
        connectTimer->start(options.connectTimeoutMs);

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done), connectTimedOut] {
        reply->deleteLater();
        ApiResult result;
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
        if (result.status > 0) {
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll(), &err);
            if (err.error == QJsonParseError::NoError)
                result.body = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
            result.kind = result.status < 500 ? ApiResult::Kind::Reply : ApiResult::Kind::ServerError;
            if (result.kind == ApiResult::Kind::ServerError)
                result.error = reply->errorString();
        } else if (*connectTimedOut) {
            result.kind = ApiResult::Kind::Timeout;
            result.error = QStringLiteral("no connection within the time-out");
        } else if (reply->error() == QNetworkReply::OperationCanceledError
                   || reply->error() == QNetworkReply::TimeoutError) {
            result.kind = ApiResult::Kind::Timeout;
            result.error = QStringLiteral("the server stopped answering");
        } else {
            result.kind = ApiResult::Kind::TransportError;
            result.error = reply->errorString();
        }
        if (done)
            done(result);
    });
}
