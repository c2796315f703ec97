#include "net/ApiReply.h"

#include "net/ConnectionProbe.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

namespace ApiReply {
namespace {

enum class Stop { None, Quiet, Deadline, TooLarge };

struct Watch {
    Stop stop = Stop::None;
    qint64 cap = 0;
    // The body as it arrives: reading a large reply whole at the end holds the
    // window's thread for most of a second.
    QByteArray body;
};

// The reply's JSON, or null when it is not JSON.
QJsonValue decodeJson(const QByteArray& bytes)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        return {};
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// What the reply came back with; a body it brought is left in bytes to decode.
ApiResult resultOf(QNetworkReply* reply, Watch& w, QByteArray& bytes)
{
    ApiResult result;
    if (w.stop == Stop::TooLarge) {
        result.kind = ApiResult::Kind::TransportError;
        result.error = QStringLiteral("the reply is larger than %1 MB").arg(w.cap / (1024 * 1024));
        return result;
    }
    if (w.stop == Stop::Deadline) {
        result.kind = ApiResult::Kind::Timeout;
        result.error = QStringLiteral("no complete answer within the time limit");
        return result;
    }
    if (w.stop == Stop::Quiet) {
        result.kind = ApiResult::Kind::Timeout;
        result.error = QStringLiteral("the server stopped answering");
        return result;
    }
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (result.status > 0) {
        bytes = std::move(w.body);
        bytes += reply->readAll();
        result.kind = result.status < 500 ? ApiResult::Kind::Reply : ApiResult::Kind::ServerError;
        if (result.kind == ApiResult::Kind::ServerError)
            result.error = reply->errorString();
    } else if (reply->error() == QNetworkReply::OperationCanceledError
               || reply->error() == QNetworkReply::TimeoutError) {
        result.kind = ApiResult::Kind::Timeout;
        result.error = QStringLiteral("the server stopped answering");
    } else {
        result.kind = ApiResult::Kind::TransportError;
        result.error = reply->errorString();
    }
    return result;
}

} // namespace

void watch(QNetworkReply* reply, const ApiOptions& options, std::function<void(const ApiResult&)> done)
{
    auto w = std::make_shared<Watch>();
    w->cap = options.maxReplyBytes;
    auto stopWith = [reply, w](Stop why) {
        if (w->stop != Stop::None)
            return;
        w->stop = why;
        reply->abort();
    };

    auto* quiet = new QTimer(reply);
    quiet->setSingleShot(true);
    QObject::connect(quiet, &QTimer::timeout, reply, [stopWith] { stopWith(Stop::Quiet); });
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [stopWith] { stopWith(Stop::Deadline); });
    if (options.deadlineMs > 0)
        deadline->start(options.deadlineMs);

    const int quietMs = options.receiveTimeoutMs;
    auto heard = [quiet, quietMs] {
        if (quietMs > 0)
            quiet->start(quietMs);
    };
    heard();
    QObject::connect(reply, &QNetworkReply::uploadProgress, quiet, heard);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, w, heard, stopWith] {
        heard();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (w->cap > 0 && length.isValid() && length.toLongLong() > w->cap)
            stopWith(Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, w] {
        if (w->stop == Stop::None)
            w->body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [w, heard, stopWith](qint64 received, qint64) {
        heard();
        if (w->cap > 0 && received > w->cap)
            stopWith(Stop::TooLarge);
    });

    const bool offThread = options.decodeOffThread;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, w, offThread, done = std::move(done)] {
        reply->deleteLater();
        QByteArray bytes;
        ApiResult result = resultOf(reply, *w, bytes);
        if (result.status > 0)
            ConnectionProbe::markReached(reply->url());
        if (offThread && !bytes.isEmpty()) {
            QThreadPool::globalInstance()->start([bytes = std::move(bytes), result, done]() mutable {
                result.body = decodeJson(bytes);
                QMetaObject::invokeMethod(
                    &ApiService::instance(), [result, done] { if (done) done(result); }, Qt::QueuedConnection);
            });
            return;
        }
        result.body = decodeJson(bytes);
        if (done)
            done(result);
    });
}

} // namespace ApiReply
