#include "net/ApiReply.h"

#include "core/HandBack.h"
#include "net/ConnectionProbe.h"
#include "net/JsonCount.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QThreadPool>
#include <QTimer>

namespace ApiReply {
namespace {

enum class Stop { None, Quiet, Deadline, TooLarge };

// Qt's own buffer of a reply not yet read: with it bounded, the transfer waits
// for the reads below, which count every byte against the cap, instead of
// taking whatever the server sends (a chunked reply announces no length).
constexpr qint64 kReadBufferBytes = 1024 * 1024;

struct Watch {
    Stop stop = Stop::None;
    qint64 cap = 0;
    // The body as it arrives: reading a large reply whole at the end holds the
    // window's thread for most of a second.
    QByteArray body;

    // Keeps what was read unless it goes past the cap.
    bool take(const QByteArray& bytes)
    {
        if (cap > 0 && body.size() + bytes.size() > cap)
            return false;
        body += bytes;
        return true;
    }
};

// The reply's JSON, or null when it is not JSON; a reply that would cost more
// to decode than the options allow is refused without being decoded.
void decode(ApiResult& result, const QByteArray& bytes, const ApiOptions& options)
{
    const JsonCount count = countJson(bytes);
    if (count.longestList > options.maxRows || count.values > options.maxValues) {
        result.kind = ApiResult::Kind::TransportError;
        result.error = count.longestList > options.maxRows
            ? QStringLiteral("the reply holds more than %1 rows").arg(options.maxRows)
            : QStringLiteral("the reply holds more than %1 values").arg(options.maxValues);
        return;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError)
        return;
    result.body = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// What the reply came back with; a body it brought is left in bytes to decode.
ApiResult resultOf(QNetworkReply* reply, Watch& w, QByteArray& bytes)
{
    ApiResult result;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (w.stop == Stop::None && status > 0 && !w.take(reply->readAll()))
        w.stop = Stop::TooLarge;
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
    result.status = status;
    if (result.status > 0) {
        bytes = std::move(w.body);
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
    // The transfer starts on a queued call and only hears of a buffer size set
    // after that; it is set before any reply can arrive all the same.
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, w, heard, stopWith] {
        heard();
        if (w->stop == Stop::None && !w->take(reply->readAll()))
            stopWith(Stop::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, heard);

    // Decoding a large reply takes seconds: never on the window's thread.
    // The callback (and what it holds) goes back to the window's thread whole.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, w, options, done = std::move(done)]() mutable {
        reply->deleteLater();
        QByteArray bytes;
        ApiResult result = resultOf(reply, *w, bytes);
        if (result.status > 0)
            ConnectionProbe::markReached(reply->url());
        QThreadPool::globalInstance()->start(
            [bytes = std::move(bytes), result = std::move(result), options, done = std::move(done)]() mutable {
                if (!bytes.isEmpty())
                    decode(result, bytes, options);
                bytes = {}; // freed here, not on the window's thread
                handBack([result = std::move(result), done = std::exchange(done, nullptr)] {
                    if (done)
                        done(result);
                });
            });
    });
}

} // namespace ApiReply
