/*
 * Opens a TCP connection to a URL's host and port, drops it at once and reports connected, timed
 * out or failed. A successful connect, like a call of markReached(), stamps the host in a shared
 * map, and check() skips the connect while that stamp is under 30 seconds old.
 */
#include "net/ConnectionProbe.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace ConnectionProbe {
namespace {

constexpr qint64 kReachedForMs = 30000;

// The default port is filled in, so an https URL with no port shares its entry with one naming
// 443.
QString hostKey(const QUrl& url)
{
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.host() + QLatin1Char(':') + QString::number(port);
}

// Stamps are milliseconds since the first use of this timer, so they mean nothing outside this
// run.
QElapsedTimer& clock()
{
    static QElapsedTimer c;
    if (!c.isValid())
        c.start();
    return c;
}

QHash<QString, qint64>& lastReached()
{
    static QHash<QString, qint64> map;
    return map;
}

bool reachedLately(const QString& key)
{
    const auto it = lastReached().constFind(key);
    return it != lastReached().constEnd() && clock().elapsed() - *it < kReachedForMs;
}

} // namespace

void markReached(const QUrl& url)
{
    lastReached().insert(hostKey(url), clock().elapsed());
}

void check(const QUrl& url, int timeoutMs, QObject* context, std::function<void(const Outcome&)> done)
{
    const QPointer<QObject> guard(context);
    // A time-out of zero or less means no probe: the host is reported as connected untried.
    if (timeoutMs <= 0 || reachedLately(hostKey(url))) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(Outcome{true, false, {}}); });
        return;
    }
    auto* socket = new QTcpSocket();
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // The first of connected, error and time-out decides; the others are ignored.
    auto ended = std::make_shared<bool>(false);
    // Shared by the three connections below, which keep it alive until the socket is deleted.
    auto finish = std::make_shared<std::function<void(const Outcome&)>>();
    *finish = [socket, timer, url, guard, ended, done = std::move(done)](const Outcome& outcome) {
        if (*ended)
            return;
        *ended = true;
        timer->stop();
        // ended is already set, so a signal raised by abort() meets the early return.
        socket->abort();
        // Deferred because this runs inside a signal of the socket or of its child timer.
        socket->deleteLater();
        if (outcome.connected)
            markReached(url);
        // The socket has no parent and can outlive the context; the stamp above is kept even then.
        if (guard)
            done(outcome);
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [finish] { (*finish)(Outcome{true, false, {}}); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [finish, socket] { (*finish)(Outcome{false, false, socket->errorString()}); });
    QObject::connect(timer, &QTimer::timeout, socket,
                     [finish] { (*finish)(Outcome{false, true, QStringLiteral("no connection within the time-out")}); });
    timer->start(timeoutMs);
    socket->connectToHost(url.host(), quint16(url.port(url.scheme() == QLatin1String("https") ? 443 : 80)));
}

} // namespace ConnectionProbe
