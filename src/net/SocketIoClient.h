#pragma once
#include "core/Result.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWebSocket;
class QTimer;

// Options of a Socket.IO connection. The defaults are those every upload and
// push listener relies on: websocket transport only, the server's engine path,
// no auto-connect, unlimited reconnection from 1 s growing to 5 s with a
// randomisation factor of 0.5, and a 20 s connection time-out.
struct SocketOptions {
    QString path = QStringLiteral("/vendaro/socket.io");
    bool reconnection = true;
    int reconnectionAttempts = -1; // -1: no limit
    int reconnectionDelay = 1000;
    int reconnectionDelayMax = 5000;
    double randomizationFactor = 0.5;
    int timeout = 20000; // connection time-out, ms
    QJsonValue auth;     // sent with the namespace connect when set
    // Once the reconnection attempts are used up: 0 stays disconnected, more
    // tries again at this slow pace (one attempt each time) for as long as
    // the client lives.
    int retryAfterGivingUpMs = 0;
};

// The largest Socket.IO message a peer may send; a longer one is refused before
// it is read whole (the connection is closed and reconnected).
constexpr qint64 kMaxSocketMessageBytes = 16 * 1024 * 1024;

// A small Socket.IO 5 / Engine.IO 4 client over QWebSocket (websocket transport
// only). The namespace comes from the path of the address:
// "http://host:3002/user" connects namespace "/user".
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QJsonArray& args)>;
    using AckReply = std::function<void(const QJsonArray& args)>;
    // A handler for events the server sends with an acknowledgement request.
    using AckHandler = std::function<void(const QJsonArray& args, const AckReply& reply)>;
    using AnyHandler = std::function<void(const QString& event, const QJsonArray& args)>;
    // The acknowledgement's arguments, or a failure when it did not arrive in
    // time, the connection that carried the request was lost, or
    // disconnectFromServer() dropped it.
    using AckCallback = std::function<void(const Result<QJsonArray>& args)>;

    explicit SocketIoClient(const QUrl& address, const SocketOptions& options = {}, QObject* parent = nullptr);
    ~SocketIoClient() override;

    void connectToServer();
    // Leaves the namespace and closes the connection; no reconnection follows.
    void disconnectFromServer();
    bool isConnected() const;
    QString namespaceName() const;
    QString id() const; // the namespace session id once connected

    void on(const QString& event, Handler handler);
    void onWithAck(const QString& event, AckHandler handler);
    void once(const QString& event, Handler handler);
    void off(const QString& event);
    void onAny(AnyHandler handler);

    void emitEvent(const QString& event, const QJsonArray& args = {});
    void emitEvent(const QString& event, const QJsonValue& arg);
    // timeoutMs < 0: wait for ever.
    void emitWithAck(const QString& event, const QJsonArray& args, AckCallback callback, int timeoutMs = -1);
    // The same with one argument given as JSON text, sent as it is (an
    // OrderedJson's text keeps its keys in the writer's order).
    void emitText(const QString& event, const QString& argumentText);
    void emitTextWithAck(const QString& event, const QString& argumentText, AckCallback callback, int timeoutMs = -1);

    // The wait before reconnection attempt `attempt` (0 for the first), for a
    // random number rand in [0, 1): doubling from reconnectionDelay, capped at
    // reconnectionDelayMax, spread by randomizationFactor the way
    // socket.io-client does.
    static int backoffDelay(int attempt, const SocketOptions& options, double rand);
    // How long the client waits for the server's next ping before it counts the
    // connection as lost: the server's interval and time-out, each held within
    // sane bounds so that no value disables the watchdog or overflows it.
    static int pingWatchdogMs(int pingInterval, int pingTimeout);

private:
    // `arrayText`: the event name and its arguments as one JSON array.
    void sendEventWithAck(const QString& event, const QString& arrayText, AckCallback callback, int timeoutMs);
    void sendEvent(const QString& arrayText);

signals:
    void connected();
    void connectError(const QString& message);
    void disconnected(const QString& reason);
    void error(const QString& message);
    void reconnectAttempt(int attempt);
    void reconnected(int attempt);
    // The reconnection attempts are used up (once per outage).
    void reconnectFailed();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
