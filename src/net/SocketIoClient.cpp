/*
 * Speaks Socket.IO for one namespace over a websocket. open() begins a connection, dial() creates
 * its socket, and incoming text goes from onText() to onSioPacket(), which passes events to the
 * listeners and acknowledgements to the callbacks waiting for them. Packets sent before the
 * namespace is confirmed wait in a buffer that onNamespaceConnected() empties. A lost connection
 * ends in onClose(), which fails the requests already sent and plans the next attempt. Handlers
 * may delete the client, so code that carries on after calling one checks a QPointer first.
 */
#include "net/SocketIoClient.h"

#include "core/FirstFrame.h"
#include "core/Log.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace {

// Engine.IO packet types (first character of a frame).
constexpr QChar kEngineOpen = u'0';
constexpr QChar kEngineClose = u'1';
constexpr QChar kEnginePing = u'2';
constexpr QChar kEngineMessage = u'4';

// Socket.IO packet types (first character of an engine message).
enum SioType {
    SioConnect = 0,
    SioDisconnect = 1,
    SioEvent = 2,
    SioAck = 3,
    SioConnectError = 4,
    SioBinaryEvent = 5,
    SioBinaryAck = 6,
};

QString compact(const QJsonArray& a)
{
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// ["event",<argument>] with the argument's text untouched.
QString eventArrayText(const QString& event, const QString& argumentText)
{
    // For the event "move" this is ["move"]; without its last bracket it takes a comma, the
    // argument and a new bracket. argumentText has to be valid JSON already, since nothing here
    // parses it.
    const QString name = compact(QJsonArray{event});
    return name.left(name.size() - 1) + QLatin1Char(',') + argumentText + QLatin1Char(']');
}

// on() and once() fill handler, onWithAck() fills ackHandler, and dispatchEvent() calls ackHandler
// where it is set.
struct Listener {
    SocketIoClient::Handler handler;
    SocketIoClient::AckHandler ackHandler;
    bool once = false;
};

// A request waiting for its reply, found by its id. The flag decides its fate when the connection
// drops: a sent one fails, an unsent one still has its packet in the buffer for the next
// connection.
struct PendingAck {
    SocketIoClient::AckCallback callback;
    bool sent = false; // still in the send buffer while false
};

// ackId links the packet to its entry in acks, so that a timeout can take the packet out of the
// buffer as well; -1 means that no reply is expected.
struct Buffered {
    QString packet;
    qint64 ackId = -1;
};

} // namespace

// state goes from Closed to Opening in open() and to Open with the server's open packet. That is
// not enough to send events: sendPacket() looks at nsConnected, which turns true when the server
// confirms the namespace.
struct SocketIoClient::Private {
    enum class State { Closed, Opening, Open };

    SocketIoClient* q = nullptr;
    SocketOptions options;
    QString nsp;
    QUrl engineUrl;

    QWebSocket* ws = nullptr; // parentless: see detachSocket()
    quint64 generation = 0;   // counts connections, so stale acks go nowhere
    State state = State::Closed;
    bool engineOpen = false;
    bool nsConnected = false;
    QString nsId;

    int watchdogMs = SocketIoClient::pingWatchdogMs(25000, 20000);
    QTimer* pingTimer = nullptr;
    QTimer* connectTimer = nullptr;
    QTimer* reconnectTimer = nullptr;

    int attempts = 0;        // reconnection attempts since the last success
    bool skipReconnect = false;
    // An outage (from the first failure to the next connection) is logged
    // when it starts, gives up and ends, not at every attempt.
    bool outage = false;
    bool gaveUp = false;

    QHash<QString, QList<Listener>> listeners;
    QList<AnyHandler> anyHandlers;
    QHash<qint64, PendingAck> acks;
    qint64 nextAckId = 0;
    QList<Buffered> sendBuffer;

    // The root namespace is not written in a packet and any other ends with a comma, so an event
    // starts with 42[ in / and with 42/chat,[ in /chat.
    QString prefix() const { return nsp == QLatin1String("/") ? QString() : nsp + QLatin1Char(','); }
    QString tag() const { return QStringLiteral("socket.io ") + nsp + QStringLiteral(": "); }

    void open();
    void dial(); // the websocket of the connection open() began
    void detachSocket(bool graceful);
    void onText(const QString& frame);
    void onEngineOpen(const QString& json);
    void onSioPacket(const QString& text);
    void onNamespaceConnected(const QJsonValue& data);
    void dispatchEvent(const QJsonArray& packet, qint64 ackId);
    void onAckPacket(qint64 id, const QJsonArray& args);
    void onSocketGone(QWebSocket* socket);
    void onClose(const QString& reason);
    void closeWithoutReconnect();
    void failAcks(bool unsentToo);
    void scheduleReconnect();
    void sendPacket(const QString& packet, qint64 ackId = -1);
    void flushBuffer();
    void sendRaw(const QString& frame);
};

// --- public API -------------------------------------------------------------

SocketIoClient::SocketIoClient(const QUrl& address, const SocketOptions& options, QObject* parent)
    : QObject(parent), d(new Private)
{
    d->q = this;
    d->options = options;

    // The path of the address names the namespace, not the place the socket connects to: /chat/
    // becomes /chat, and an empty path becomes /.
    QString ns = address.path();
    while (ns.size() > 1 && ns.endsWith(QLatin1Char('/')))
        ns.chop(1);
    d->nsp = ns.isEmpty() ? QStringLiteral("/") : ns;

    // The path for the websocket comes from the options and gets a slash at both ends, so
    // socket.io becomes /socket.io/.
    QString enginePath = options.path.isEmpty() ? QStringLiteral("/socket.io") : options.path;
    if (!enginePath.startsWith(QLatin1Char('/')))
        enginePath.prepend(QLatin1Char('/'));
    if (!enginePath.endsWith(QLatin1Char('/')))
        enginePath.append(QLatin1Char('/'));

    QUrl url;
    const QString scheme = address.scheme().toLower();
    url.setScheme(scheme == QLatin1String("https") || scheme == QLatin1String("wss") ? QStringLiteral("wss")
                                                                                      : QStringLiteral("ws"));
    url.setHost(address.host());
    if (address.port() > 0)
        url.setPort(address.port());
    url.setPath(enginePath);
    // The address's own query items are kept. The two added ones ask for version 4 of the engine
    // protocol and for a websocket from the start, with no polling before it.
    QUrlQuery query(address);
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    d->engineUrl = url;

    d->pingTimer = new QTimer(this);
    d->pingTimer->setSingleShot(true);
    connect(d->pingTimer, &QTimer::timeout, this, [this] {
        dlog(d->tag() + QStringLiteral("no ping from the server"));
        d->onClose(QStringLiteral("ping timeout"));
    });

    // Runs from open() until the namespace is confirmed, so it also ends an attempt where the
    // server accepts the websocket and then says nothing.
    d->connectTimer = new QTimer(this);
    d->connectTimer->setSingleShot(true);
    connect(d->connectTimer, &QTimer::timeout, this, [this] {
        if (d->nsConnected)
            return;
        if (!d->outage)
            dlog(d->tag() + QStringLiteral("connection timed out"));
        QPointer<SocketIoClient> guard(this);
        emit connectError(QStringLiteral("timeout"));
        if (!guard || d->state == Private::State::Closed)
            return;
        d->onClose(QStringLiteral("timeout"));
    });

    d->reconnectTimer = new QTimer(this);
    d->reconnectTimer->setSingleShot(true);
    connect(d->reconnectTimer, &QTimer::timeout, this, [this] {
        if (d->skipReconnect || d->state != Private::State::Closed)
            return;
        QPointer<SocketIoClient> guard(this);
        emit reconnectAttempt(d->attempts);
        // The handler may have deleted the client, left, or started a connection itself, so the
        // conditions are tested again before open().
        if (!guard || d->skipReconnect || d->state != Private::State::Closed || d->reconnectTimer->isActive())
            return;
        d->open();
    });
}

SocketIoClient::~SocketIoClient()
{
    // No signals or callbacks from here on: the owner is going away.
    d->pingTimer->stop();
    d->connectTimer->stop();
    d->reconnectTimer->stop();
    if (d->ws) {
        // Tells the server that the client leaves the namespace. The socket has no parent, so it
        // can outlive this object until the frame and the close are through.
        if (d->nsConnected)
            d->sendRaw(QString(kEngineMessage) + QLatin1Char('1') + d->prefix());
        d->detachSocket(true);
    }
}

void SocketIoClient::connectToServer()
{
    // Cleared even when the call returns early: an attempt under way or a retry already timed
    // simply goes on, with its count kept. Only a client at rest starts again from zero attempts.
    d->skipReconnect = false;
    if (d->state != Private::State::Closed || d->reconnectTimer->isActive())
        return;
    d->attempts = 0;
    d->gaveUp = false;
    d->open();
}

void SocketIoClient::disconnectFromServer()
{
    d->skipReconnect = true;
    d->reconnectTimer->stop();
    d->attempts = 0;
    d->sendBuffer.clear();
    const bool wasConnected = d->nsConnected;
    if (d->state != Private::State::Closed) {
        dlog(d->tag() + QStringLiteral("leaving"));
        if (wasConnected)
            d->sendRaw(QString(kEngineMessage) + QLatin1Char('1') + d->prefix());
        d->pingTimer->stop();
        d->connectTimer->stop();
        d->detachSocket(true);
        d->state = Private::State::Closed;
        d->engineOpen = false;
        d->nsConnected = false;
        d->nsId.clear();
    }

    QPointer<SocketIoClient> guard(this);
    // The buffer was emptied above, so unsent requests fail too; they would otherwise wait for a
    // packet that is never sent. The state is already reset here, which lets a callback connect
    // again.
    d->failAcks(true);
    if (guard && wasConnected)
        emit disconnected(QStringLiteral("io client disconnect"));
}

bool SocketIoClient::isConnected() const
{
    return d->nsConnected;
}

QString SocketIoClient::namespaceName() const
{
    return d->nsp;
}

QString SocketIoClient::id() const
{
    return d->nsId;
}

void SocketIoClient::on(const QString& event, Handler handler)
{
    d->listeners[event].append(Listener{std::move(handler), {}, false});
}

void SocketIoClient::onWithAck(const QString& event, AckHandler handler)
{
    d->listeners[event].append(Listener{{}, std::move(handler), false});
}

void SocketIoClient::once(const QString& event, Handler handler)
{
    d->listeners[event].append(Listener{std::move(handler), {}, true});
}

void SocketIoClient::off(const QString& event)
{
    // Drops the event's listeners however they were registered; handlers added with onAny() stay.
    d->listeners.remove(event);
}

void SocketIoClient::onAny(AnyHandler handler)
{
    d->anyHandlers.append(std::move(handler));
}

void SocketIoClient::emitEvent(const QString& event, const QJsonArray& args)
{
    // The elements of args become separate arguments after the name: "move" with [1,2] is sent as
    // ["move",1,2].
    QJsonArray data{event};
    for (const QJsonValue& v : args)
        data.append(v);
    sendEvent(compact(data));
}

void SocketIoClient::emitText(const QString& event, const QString& argumentText)
{
    sendEvent(eventArrayText(event, argumentText));
}

void SocketIoClient::sendEvent(const QString& arrayText)
{
    d->sendPacket(QString(kEngineMessage) + QLatin1Char('2') + d->prefix() + arrayText);
}

void SocketIoClient::emitEvent(const QString& event, const QJsonValue& arg)
{
    // Always sends exactly one argument: undefined goes out as null, and a value that holds an
    // array is nested, not spread as in the overload taking a QJsonArray.
    emitEvent(event, QJsonArray{arg.isUndefined() ? QJsonValue(QJsonValue::Null) : arg});
}

void SocketIoClient::emitWithAck(const QString& event, const QJsonArray& args, AckCallback callback, int timeoutMs)
{
    QJsonArray data{event};
    for (const QJsonValue& v : args)
        data.append(v);
    sendEventWithAck(event, compact(data), std::move(callback), timeoutMs);
}

void SocketIoClient::emitTextWithAck(const QString& event, const QString& argumentText, AckCallback callback,
                                     int timeoutMs)
{
    sendEventWithAck(event, eventArrayText(event, argumentText), std::move(callback), timeoutMs);
}

void SocketIoClient::sendEventWithAck(const QString& event, const QString& arrayText, AckCallback callback, int timeoutMs)
{
    const qint64 id = d->nextAckId++;
    // The entry has to exist before sendPacket() runs, because that looks it up to mark it as
    // sent.
    d->acks.insert(id, PendingAck{std::move(callback), false});
    // A negative timeout starts no timer; the request then waits for its reply or for the
    // connection to end. The timer is not stopped when a reply comes: it finds the id gone and
    // does nothing, and ids are not used twice.
    if (timeoutMs >= 0) {
        QTimer::singleShot(timeoutMs, this, [this, id, event] {
            const auto it = d->acks.find(id);
            if (it == d->acks.end())
                return;
            // The callback is copied and its entry erased before the call, since the callback may
            // send another request or delete the client and so invalidate the iterator.
            const AckCallback cb = it->callback;
            d->acks.erase(it);
            // A request reported as failed must not go out on the next connection after all.
            d->sendBuffer.removeIf([id](const Buffered& b) { return b.ackId == id; });
            const QString why = QStringLiteral("no acknowledgement for ") + event;
            dlog(d->tag() + why);
            if (cb)
                cb(Failure{why});
        });
    }
    d->sendPacket(QString(kEngineMessage) + QLatin1Char('2') + d->prefix() + QString::number(id) + arrayText, id);
}

int SocketIoClient::backoffDelay(int attempt, const SocketOptions& options, double rand)
{
    const double max = std::max(0, options.reconnectionDelayMax);
    // Past 2^30 the cap has long been reached; keeps the power finite.
    const double base = std::max(0, options.reconnectionDelay);
    // With a base of 1000 and a cap of 5000, attempts 0 to 3 give 1000, 2000, 4000 and 5000 before
    // the random part.
    double ms = std::min(base * std::pow(2.0, std::clamp(attempt, 0, 30)), max);
    if (options.randomizationFactor > 0) {
        // rand gives both the size and the direction of the shift, by its first decimal: even is
        // earlier, odd is later. With a factor of 0.5 and ms at 2000, 0.25 takes off 250 and gives
        // 1750, while 0.75 adds 750 and gives 2750. The clamp below keeps a later shift under the
        // cap.
        const double deviation = std::floor(rand * options.randomizationFactor * ms);
        ms = (int(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    return int(std::clamp(ms, 0.0, max));
}

// --- connection ---------------------------------------------------------------

int SocketIoClient::pingWatchdogMs(int pingInterval, int pingTimeout)
{
    // The figures may come from the server, so each is limited before they are added: zero or a
    // negative number can't make the watchdog fire at once, and a huge one can't overflow the sum.
    // 25000 and 20000 give 45000; the result stays between 2 seconds and 20 minutes.
    constexpr int kMinMs = 1000;
    constexpr int kMaxMs = 10 * 60 * 1000;
    return std::clamp(pingInterval, kMinMs, kMaxMs) + std::clamp(pingTimeout, kMinMs, kMaxMs);
}

void SocketIoClient::Private::open()
{
    detachSocket(false);
    // The new number makes a postponed dial() and any unanswered reply of an earlier connection
    // void, as both compare the number they captured.
    ++generation;
    state = State::Opening;
    engineOpen = false;
    nsConnected = false;
    nsId.clear();
    // Started here and not in dial(), so the wait for the first window counts towards the limit.
    // Zero or less means no limit.
    if (options.timeout > 0)
        connectTimer->start(options.timeout);
    // The socket itself (and the TLS set-up its first construction does) waits
    // for the first window; a close or a newer open meanwhile drops this one.
    FirstFrame::later(q, [this, opened = generation] {
        if (generation == opened && state == State::Opening && !ws)
            dial();
    });
}

void SocketIoClient::Private::dial()
{
    ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, nullptr);
    QWebSocket* socket = ws;
    QObject::connect(socket, &QWebSocket::textMessageReceived, q, [this](const QString& frame) { onText(frame); });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, q, [this](const QByteArray&) {
        dlog(tag() + QStringLiteral("binary frame ignored"));
    });
    // Qt reports a failed connect as "disconnected" before "error", so both
    // lead to the same place, whichever comes first.
    QObject::connect(socket, &QWebSocket::disconnected, q, [this, socket] { onSocketGone(socket); });
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), q,
                     [this, socket](QAbstractSocket::SocketError) { onSocketGone(socket); });
    // A longer message is refused as it comes in, never held or parsed whole.
    socket->setMaxAllowedIncomingMessageSize(kMaxSocketMessageBytes);
    socket->setMaxAllowedIncomingFrameSize(kMaxSocketMessageBytes);
    if (!outage)
        dlog(tag() + QStringLiteral("connecting to ") + engineUrl.toString());
    socket->open(engineUrl);
}

// Stops listening to the current websocket and lets it go. A graceful close
// keeps it alive until the close handshake is done so queued frames still
// leave; it is never deleted here, as we may be inside one of its signals.
void SocketIoClient::Private::detachSocket(bool graceful)
{
    if (!ws)
        return;
    QWebSocket* socket = ws;
    ws = nullptr;
    // Has to come before close() and abort(), whose disconnected signal would otherwise lead back
    // into onSocketGone().
    QObject::disconnect(socket, nullptr, q, nullptr);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        // If the server never finishes the close handshake, the parentless socket is still deleted
        // after two seconds. The socket is the timer's context, so an earlier deletion cancels
        // this.
        QTimer::singleShot(2000, socket, &QObject::deleteLater);
        socket->close();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

void SocketIoClient::Private::onSocketGone(QWebSocket* socket)
{
    // One failure can raise both signals. The first leads to onClose(), which clears ws, so the
    // second no longer matches and ends here; the same goes for a socket that has been replaced.
    if (socket != ws)
        return;
    // Tested before the socket error, so that the application hears of the refused size and not of
    // a general transport error.
    if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        const QString message = QStringLiteral("message over ") + QString::number(kMaxSocketMessageBytes / (1024 * 1024))
            + QStringLiteral(" MB refused");
        dlog(tag() + message);
        QPointer<SocketIoClient> guard(q);
        emit q->error(message);
        // A handler of error() may have deleted the client, or left or reconnected; then this
        // socket is no longer the current one and there is nothing left to close.
        if (!guard || ws != socket)
            return;
        onClose(QStringLiteral("message too large"));
        return;
    }
    const QAbstractSocket::SocketError code = socket->error();
    // UnknownSocketError is what a Qt socket holds when no error was recorded. That and a close by
    // the server emit no error() and end as "transport close".
    const bool clean = code == QAbstractSocket::UnknownSocketError || code == QAbstractSocket::RemoteHostClosedError;
    if (!clean) {
        const QString message = socket->errorString();
        if (!outage)
            dlog(tag() + QStringLiteral("socket error: ") + message);
        QPointer<SocketIoClient> guard(q);
        emit q->error(message);
        if (!guard || ws != socket)
            return;
    }
    onClose(clean ? QStringLiteral("transport close") : QStringLiteral("transport error"));
}

void SocketIoClient::Private::onClose(const QString& reason)
{
    // The ping timer, the connect timer, a close packet and the socket's own end all arrive here;
    // whichever is first does the work and the others stop at this test.
    if (state == State::Closed)
        return;
    const bool wasConnected = nsConnected;
    pingTimer->stop();
    connectTimer->stop();
    detachSocket(false);
    // Everything is reset before the callbacks and the signal below, so that a handler calling
    // connectToServer() finds a closed client and really opens a new connection.
    state = State::Closed;
    engineOpen = false;
    nsConnected = false;
    nsId.clear();
    if (wasConnected || !outage)
        dlog(tag() + QStringLiteral("closed (") + reason + QLatin1Char(')'));
    // Set after the log line above, so the first failure is logged and those of the following
    // attempts are not, until onNamespaceConnected() clears it.
    outage = true;

    QPointer<SocketIoClient> guard(q);
    failAcks(false);
    if (!guard)
        return;
    if (wasConnected) {
        emit q->disconnected(reason);
        if (!guard)
            return;
    }
    // A handler may have connected again or given up meanwhile.
    if (state == State::Closed)
        scheduleReconnect();
}

// The server refused or ended the namespace: socket.io-client drops the
// connection and leaves reconnecting to the application in that case.
void SocketIoClient::Private::closeWithoutReconnect()
{
    // Stays set until the application calls connectToServer().
    skipReconnect = true;
    reconnectTimer->stop();
    attempts = 0;
    pingTimer->stop();
    connectTimer->stop();
    detachSocket(true);
    state = State::Closed;
    engineOpen = false;
    nsConnected = false;
    nsId.clear();
}

// Acknowledgements can't arrive once the connection that carried the request
// is gone; the waiting callers hear it now instead of never. Requests still
// in the send buffer wait for the next connection unless that is dropped too.
void SocketIoClient::Private::failAcks(bool unsentToo)
{
    // The callbacks are collected and their entries erased first, and only then called: a callback
    // may send a new request, and changing acks during the loop would invalidate its iterator.
    QList<AckCallback> failed;
    for (auto it = acks.begin(); it != acks.end();) {
        if (it->sent || unsentToo) {
            failed.append(it->callback);
            it = acks.erase(it);
        } else {
            ++it;
        }
    }
    QPointer<SocketIoClient> guard(q);
    for (const AckCallback& cb : failed) {
        if (cb)
            cb(Failure{QStringLiteral("the connection was lost before the acknowledgement")});
        if (!guard)
            return;
    }
}

void SocketIoClient::Private::scheduleReconnect()
{
    if (!options.reconnection || skipReconnect || reconnectTimer->isActive())
        return;
    // A negative limit means no end to the attempts. With a limit of 3, three retries are timed
    // and the next failure lands here; with 0 the first failure does.
    if (options.reconnectionAttempts >= 0 && attempts >= options.reconnectionAttempts) {
        const bool slowRetry = options.retryAfterGivingUpMs > 0;
        if (!gaveUp) {
            gaveUp = true;
            dlog(tag() + QStringLiteral("giving up after ") + QString::number(attempts) + QStringLiteral(" attempts")
                 + (slowRetry ? QStringLiteral("; trying again every ") + QString::number(options.retryAfterGivingUpMs)
                                    + QStringLiteral(" ms")
                              : QString()));
            QPointer<SocketIoClient> guard(q);
            emit q->reconnectFailed();
            // A handler of reconnectFailed() may have connected again or left, and then no slow
            // retry may be started.
            if (!guard || skipReconnect || state != State::Closed)
                return;
        }
        // attempts stays at the limit during slow retries, so each further failure comes back to
        // this branch and waits the same time, while gaveUp keeps reconnectFailed() from being
        // emitted again in the same outage.
        if (slowRetry)
            reconnectTimer->start(options.retryAfterGivingUpMs);
        else
            attempts = 0;
        return;
    }
    // Computed before the count goes up, so the first retry uses the base delay undoubled.
    const int delay = backoffDelay(attempts, options, QRandomGenerator::global()->generateDouble());
    if (attempts == 0)
        dlog(tag() + QStringLiteral("reconnecting in ") + QString::number(delay) + QStringLiteral(" ms"));
    ++attempts;
    reconnectTimer->start(delay);
}

// --- incoming frames ----------------------------------------------------------

void SocketIoClient::Private::onText(const QString& frame)
{
    if (frame.isEmpty())
        return;
    // The first character is the engine type and the rest its content: 42["a"] reaches
    // onSioPacket() as 2["a"].
    const QChar type = frame.at(0);
    if (type == kEngineOpen) {
        onEngineOpen(frame.mid(1));
    } else if (type == kEnginePing) {
        // In version 4 of the engine protocol the server pings and the client answers with a pong.
        // Each ping also restarts the watchdog, but only after the open packet has set its length.
        sendRaw(QStringLiteral("3"));
        if (engineOpen)
            pingTimer->start(watchdogMs);
    } else if (type == kEngineMessage) {
        onSioPacket(frame.mid(1));
    } else if (type == kEngineClose) {
        onClose(QStringLiteral("transport close"));
    }
    // "3" (pong) and "6" (noop) need nothing.
}

void SocketIoClient::Private::onEngineOpen(const QString& json)
{
    // One namespace connect per connection: a server repeating its open packet
    // gets no more.
    if (engineOpen) {
        dlog(tag() + QStringLiteral("repeated open packet ignored"));
        return;
    }
    // Text that is not a JSON object gives an empty one here, and the defaults 25000 and 20000
    // apply.
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    watchdogMs = SocketIoClient::pingWatchdogMs(o.value(QLatin1String("pingInterval")).toInt(25000),
                                                o.value(QLatin1String("pingTimeout")).toInt(20000));
    engineOpen = true;
    state = State::Open;
    pingTimer->start(watchdogMs);

    // Asks for the namespace, as in 40/chat,{"a":1} with auth data. Events stay in the buffer
    // until the server answers with a connect packet of its own.
    QString packet = QString(kEngineMessage) + QLatin1Char('0') + prefix();
    if (options.auth.isObject())
        packet += compact(options.auth.toObject());
    sendRaw(packet);
}

void SocketIoClient::Private::onSioPacket(const QString& text)
{
    if (text.isEmpty() || !text.at(0).isDigit())
        return;
    const int type = text.at(0).digitValue();
    if (type == SioBinaryEvent || type == SioBinaryAck) {
        dlog(tag() + QStringLiteral("binary packet ignored"));
        return;
    }
    // In 2/chat,17["x",1] the type is 2, the namespace runs up to the comma, the digits give id 17
    // and the JSON starts at the bracket. Without a slash after the type the packet belongs to the
    // root namespace.
    int i = 1;
    QString ns = QStringLiteral("/");
    if (i < text.size() && text.at(i) == QLatin1Char('/')) {
        const int comma = text.indexOf(QLatin1Char(','), i);
        // A packet without content may have no comma, as in 1/chat; then the rest of the text is
        // the namespace.
        const int end = comma < 0 ? text.size() : comma;
        ns = text.mid(i, end - i);
        i = comma < 0 ? text.size() : comma + 1;
    }
    if (ns != nsp)
        return;
    // Stays -1 for a packet without an id, which dispatchEvent() takes to mean that no reply is
    // wanted.
    qint64 id = -1;
    const int idStart = i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i > idStart) {
        // An id that does not parse answers no request: the packet is dropped.
        bool ok = false;
        id = QStringView(text).mid(idStart, i - idStart).toLongLong(&ok);
        if (!ok) {
            dlog(tag() + QStringLiteral("packet with a malformed id ignored"));
            return;
        }
    }
    // Missing or malformed JSON gives a null document, whose object() and array() are empty. A
    // connect packet is still accepted then, just without an id, while an event is dropped because
    // it needs an array.
    const QJsonDocument doc = QJsonDocument::fromJson(QStringView(text).mid(i).toUtf8());

    switch (type) {
    case SioConnect:
        onNamespaceConnected(doc.object());
        break;
    case SioConnectError: {
        const QJsonObject o = doc.object();
        const QString message = o.contains(QLatin1String("message")) ? o.value(QLatin1String("message")).toString()
                                                                      : QStringLiteral("connection refused");
        dlog(tag() + QStringLiteral("refused: ") + message);
        // Closed before the signal, so that a handler may call connectToServer() without this
        // undoing it.
        closeWithoutReconnect();
        emit q->connectError(message);
        break;
    }
    case SioDisconnect: {
        const bool wasConnected = nsConnected;
        dlog(tag() + QStringLiteral("ended by the server"));
        closeWithoutReconnect();
        QPointer<SocketIoClient> guard(q);
        // Requests still in the buffer are kept: a later connectToServer() sends them.
        failAcks(false);
        if (guard && wasConnected)
            emit q->disconnected(QStringLiteral("io server disconnect"));
        break;
    }
    case SioEvent:
        if (nsConnected && doc.isArray())
            dispatchEvent(doc.array(), id);
        break;
    case SioAck:
        if (id >= 0)
            onAckPacket(id, doc.array());
        break;
    default:
        break;
    }
}

void SocketIoClient::Private::onNamespaceConnected(const QJsonValue& data)
{
    // A repeated connect packet would otherwise emit connected() a second time.
    if (nsConnected)
        return;
    connectTimer->stop();
    nsConnected = true;
    nsId = data.toObject().value(QLatin1String("sid")).toString();
    // Kept for reconnected() below, as the count starts again from zero with this success.
    const int attempt = attempts;
    attempts = 0;
    outage = false;
    gaveUp = false;
    dlog(tag() + QStringLiteral("connected"));

    // Done before any signal, so packets that waited leave ahead of those a handler of connected()
    // sends.
    flushBuffer();
    QPointer<SocketIoClient> guard(q);
    if (attempt > 0) {
        emit q->reconnected(attempt);
        if (!guard || !nsConnected)
            return;
    }
    emit q->connected();
}

void SocketIoClient::Private::dispatchEvent(const QJsonArray& packet, qint64 ackId)
{
    if (packet.isEmpty() || !packet.first().isString())
        return;
    const QString event = packet.first().toString();
    QJsonArray args;
    for (qsizetype i = 1; i < packet.size(); ++i)
        args.append(packet.at(i));

    QPointer<SocketIoClient> guard(q);
    // Handlers may add or remove handlers, or delete the client: work on copies
    // and stop as soon as the client is gone.
    const QList<AnyHandler> any = anyHandlers;
    for (const AnyHandler& h : any) {
        h(event, args);
        if (!guard)
            return;
    }

    // Looked up only now, because the handlers above may have changed the table. The iterator is
    // not used again once the listeners below start running.
    const auto it = listeners.find(event);
    if (it == listeners.end())
        return;
    const QList<Listener> current = *it;
    // One-time listeners leave the table before any is called, so the same event arriving while a
    // handler runs does not call them twice.
    it->removeIf([](const Listener& l) { return l.once; });
    if (it->isEmpty())
        listeners.erase(it);

    // Does nothing when the server asked for no reply, so a handler may call it either way.
    AckReply reply = [](const QJsonArray&) {};
    if (ackId >= 0) {
        // Shared by all copies of reply: if several listeners answer the same event, only the
        // first answer is sent.
        auto sent = std::make_shared<bool>(false);
        const quint64 gen = generation;
        reply = [guard, sent, gen, ackId](const QJsonArray& replyArgs) {
            if (*sent || !guard)
                return;
            Private* p = guard->d.get();
            if (p->generation != gen || !p->nsConnected)
                return; // the request belonged to a connection that is gone
            *sent = true;
            p->sendRaw(QString(kEngineMessage) + QLatin1Char('3') + p->prefix() + QString::number(ackId)
                       + compact(replyArgs));
        };
    }
    for (const Listener& l : current) {
        if (l.ackHandler)
            l.ackHandler(args, reply);
        else if (l.handler)
            l.handler(args);
        if (!guard)
            return;
    }
}

void SocketIoClient::Private::onAckPacket(qint64 id, const QJsonArray& args)
{
    const auto it = acks.find(id);
    if (it == acks.end())
        return; // timed out already
    // Copied and erased before the call, because the callback may send a request or delete the
    // client.
    const AckCallback cb = it->callback;
    acks.erase(it);
    if (cb)
        cb(args);
}

// --- outgoing -----------------------------------------------------------------

void SocketIoClient::Private::sendPacket(const QString& packet, qint64 ackId)
{
    if (nsConnected) {
        sendRaw(packet);
        // From now on the request fails if the connection drops, whereas one that goes to the
        // buffer stays unmarked and survives.
        if (ackId >= 0 && acks.contains(ackId))
            acks[ackId].sent = true;
        return;
    }
    sendBuffer.append(Buffered{packet, ackId});
}

void SocketIoClient::Private::flushBuffer()
{
    // Sent in the order they were queued. Requests are marked as sent here, so losing this
    // connection fails them and does not send them again on the next.
    const QList<Buffered> pending = std::exchange(sendBuffer, {});
    for (const Buffered& b : pending) {
        sendRaw(b.packet);
        if (b.ackId >= 0 && acks.contains(b.ackId))
            acks[b.ackId].sent = true;
    }
}

void SocketIoClient::Private::sendRaw(const QString& frame)
{
    // There is no socket between open() and dial() or after a close, and a frame is then dropped,
    // not queued; waiting for a connection is the business of sendPacket().
    if (ws)
        ws->sendTextMessage(frame);
}
