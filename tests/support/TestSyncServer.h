#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QProcess;

struct ApiFixtureOptions {
    int delayMs = 0;       // wait this long before answering
    bool hang = false;     // never answer
    QString requireCookie; // when set, any other Cookie header gets a 401
};

// Runs tests/server/server.js (the npm socket.io server) for one test process
// and points the application at it. The helpers block on a local event loop,
// bounded, so they can be called straight from a test function.
//
//     TestSyncServer server;
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//
// The server needs its node_modules: run `npm ci` in tests/server once.
class TestSyncServer {
public:
    TestSyncServer();
    ~TestSyncServer();
    TestSyncServer(const TestSyncServer&) = delete;
    TestSyncServer& operator=(const TestSyncServer&) = delete;

    // Launches the server (port 0: any free port) and sets
    // DIRUDIREVU_SERVER_HOST/_PORT/_SCHEME so Constants points at it.
    bool start(int port = 0, int pingIntervalMs = 25000, int pingTimeoutMs = 20000);
    void stop();
    // Stops and starts again on the same port (the state starts empty).
    bool restartOnSamePort();
    bool isRunning() const;
    QString errorString() const;
    int port() const;
    // "http://127.0.0.1:<port>" followed by the namespace, e.g. "/user".
    QUrl namespaceUrl(const QString& ns) const;

    // Forgets fixtures, scripts, refusals, recorded requests, frames and stats.
    bool reset();

    // REST: answers method + path (query included) with status and bodyText
    // written verbatim.
    bool addRest(const QString& method, const QString& path, int status, const QString& bodyText,
                 const ApiFixtureOptions& options = {});
    // Each: {method, path, headers (lower-case names), bodyText, body}.
    QJsonArray requests();

    // Socket.IO: how the server answers `event` on namespace `ns`. Every emit
    // takes the next reply, the last one repeating.
    bool script(const QString& ns, const QString& event, const QJsonArray& replies);
    // times: the reply written that many times back to back (a server that answers twice).
    static QJsonObject replyEvent(const QString& event, const QString& payloadText, int delayMs = 0, int times = 1);
    static QJsonObject ack(const QString& payloadText, int delayMs = 0);
    static QJsonObject silence();
    static QJsonObject disconnectReply();
    // The namespace refuses connections with that message.
    bool refuse(const QString& ns, const QString& message);
    // What clients did, in order: {t, namespace, type: "connect"|"disconnect"|
    // "event"|"ack", event, argsText, hasAck} ("connect" and "disconnect" also
    // have the socket id, "connect" the auth, "disconnect" the server's
    // reason). argsText is the raw JSON array of the arguments,
    // without the event name, exactly as the client sent it.
    QJsonArray frames();
    // argsText of every `event` the clients emitted on `ns`.
    QStringList eventFrames(const QString& ns, const QString& event);
    // {"pongs": n, "connections": n} since start or reset.
    QJsonObject stats();
    // Sends `event` with the payload (raw JSON text) to every socket on `ns`;
    // returns how many there were, -1 on failure.
    int push(const QString& ns, const QString& event, const QString& payloadText);
    // Every payload pushed back to back, as a server replaying its backlog does.
    int burst(const QString& ns, const QString& event, const QStringList& payloadTexts);

private:
    QByteArray call(const QByteArray& verb, const QString& route, const QJsonObject& body = {}, bool* ok = nullptr);
    bool post(const QString& route, const QJsonObject& body);
    int pushed(const QString& route, const QJsonObject& body); // sockets reached, -1 on failure

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_net;
    int m_port = 0;
    int m_pingInterval = 25000;
    int m_pingTimeout = 20000;
    QString m_error;
};
