/*
 * Drives SocketIoClient over real loopback connections and checks both its signals and callbacks
 * and what the other end saw. Most tests share one TestSyncServer, which init() resets before each
 * of them: they script a reply, connect, emit, then read the recorded frames. FakeEngine takes
 * over where raw packets or silence are needed. Everything runs on the test's event loop, so
 * nothing arrives until a wait or QTRY macro spins it. To prove that something does not happen, a
 * test waits longer than it could take, or sends a later marker and waits for that.
 */
#include "TestEnv.h"
#include "TestSyncServer.h"

#include "core/Constants.h"
#include "core/FirstFrame.h"
#include "net/SocketIoClient.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <climits>

namespace {

// Above 2^53: survives only if nothing on the way goes through a double.
constexpr qint64 kBigId = 1234567890123456789LL;
// Doubles of this size are 256 apart, so one would turn the id into 1234567890123456768; the last
// digits show the damage.
const QString kBigIdText = QStringLiteral("1234567890123456789");

// Short delays keep the reconnection tests fast. The 200 ms maximum also holds after random
// spreading, so the tests that wait 300 ms or more for a retry that must not come rely on it.
// Raise it and those waits have to grow as well, or they prove nothing.
SocketOptions quickOptions()
{
    SocketOptions o;
    o.reconnectionDelay = 50;
    o.reconnectionDelayMax = 200;
    o.timeout = 5000;
    return o;
}

// A bare Engine.IO peer for what the real server won't do on demand: stay
// silent on pings, ask the client for acknowledgements, send binary packets.
class FakeEngine : public QObject {
public:
    // The ping settings are only announced to the client; no ping is ever sent. With the defaults
    // a test has 45 seconds before the client gives up, with small values it soon sees a ping
    // time-out. The class has no signals or slots of its own, so it needs no Q_OBJECT.
    explicit FakeEngine(int pingInterval = 25000, int pingTimeout = 20000)
        : m_server(QStringLiteral("fake"), QWebSocketServer::NonSecureMode), m_pingInterval(pingInterval),
          m_pingTimeout(pingTimeout)
    {
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* ws = m_server.nextPendingConnection()) {
                ws->setParent(this);
                // The latest connection wins: after a reconnect, sendText() and sendBinary() reach
                // the new socket, while `received` goes on collecting from all of them.
                m_socket = ws;
                ++connections;
                // The open packet, type 0, has to come first, as the client learns its ping
                // settings from it. The sid counts up with the connections: "e1", then "e2".
                ws->sendTextMessage(QStringLiteral("0{\"sid\":\"e%1\",\"upgrades\":[],\"pingInterval\":%2,"
                                                   "\"pingTimeout\":%3,\"maxPayload\":1000000}")
                                        .arg(connections)
                                        .arg(m_pingInterval)
                                        .arg(m_pingTimeout));
                connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
                    received.append(text);
                    // Accepts a namespace by echoing its prefix. In "40/user," the comma is at
                    // index 7, so mid(2, 6) gives "/user," and the answer is 40/user,{"sid":"n1"}.
                    // A root connect is a bare "40": nothing follows the digits, the prefix is
                    // empty and the answer is 40{"sid":"n1"}.
                    if (text.startsWith(QLatin1String("40")))
                        ws->sendTextMessage(QStringLiteral("40") + text.mid(2, text.indexOf(QLatin1Char(',')) - 1)
                                            + QStringLiteral("{\"sid\":\"n1\"}"));
                });
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl url(const QString& ns) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(ns)); }
    // Needs a connected client, since m_socket is null until the first one arrives. Tests wait for
    // `connected` before they call this.
    void sendText(const QString& text) { m_socket->sendTextMessage(text); }
    void sendBinary(const QByteArray& data) { m_socket->sendBinaryMessage(data); }

    QStringList received;
    int connections = 0;

private:
    QWebSocketServer m_server;
    QPointer<QWebSocket> m_socket;
    int m_pingInterval;
    int m_pingTimeout;
};

} // namespace

class TestSocketIoClient : public QObject {
    Q_OBJECT

    TestSyncServer m_server;

    QUrl nsUrl(const QString& ns) const { return m_server.namespaceUrl(ns); }

    // The frames of one kind. Clients of earlier tests may still be saying
    // goodbye, so tests look only at what they expect.
    QList<QJsonObject> framesOf(const QString& type, const QString& event = {})
    {
        QList<QJsonObject> out;
        for (const QJsonValue& v : m_server.frames()) {
            const QJsonObject f = v.toObject();
            if (f.value(QLatin1String("type")).toString() == type
                && (event.isEmpty() || f.value(QLatin1String("event")).toString() == event))
                out.append(f);
        }
        return out;
    }

    // A client connected to `ns` of the shared server, or null.
    std::unique_ptr<SocketIoClient> connectedClient(const QString& ns, const SocketOptions& options = quickOptions())
    {
        auto client = std::make_unique<SocketIoClient>(nsUrl(ns), options);
        QSignalSpy spy(client.get(), &SocketIoClient::connected);
        client->connectToServer();
        // wait() only notices signals emitted after it starts, so isConnected() covers a
        // connection made before that. Callers must check for null before they use the client.
        if (!spy.wait(5000) && !client->isConnected())
            return nullptr;
        return client;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void init()
    {
        // A test may leave the shared server stopped, for instance when a restart fails; starting
        // it here keeps that from failing the tests after it.
        if (!m_server.isRunning())
            QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY2(m_server.reset(), qPrintable(m_server.errorString()));
    }

    void connectsToNamespace_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QJsonValue>("auth");
        QTest::newRow("named") << QStringLiteral("/user") << QJsonValue();
        QTest::newRow("root") << QStringLiteral("/") << QJsonValue();
        QTest::newRow("with auth") << QStringLiteral("/device") << QJsonValue(QJsonObject{{QStringLiteral("shop"), 7}});
    }

    void connectsToNamespace()
    {
        QFETCH(QString, ns);
        QFETCH(QJsonValue, auth);
        SocketOptions options = quickOptions();
        options.auth = auth;

        // The address the application builds from its settings.
        SocketIoClient client(QUrl(Constants::socketBaseUrl() + ns.mid(1)), options);
        QCOMPARE(client.namespaceName(), ns);
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.connectToServer();
        QVERIFY(connectedSpy.wait(5000));
        QVERIFY(client.isConnected());
        QVERIFY(!client.id().isEmpty());

        const QList<QJsonObject> connects = framesOf(QStringLiteral("connect"));
        // The frames come from the shared server, so this also shows that the address built above
        // leads there. Exactly one is expected because init() cleared what earlier tests recorded.
        QCOMPARE(connects.size(), 1);
        const QJsonObject f = connects.first();
        QCOMPARE(f.value(QLatin1String("namespace")).toString(), ns);
        QCOMPARE(f.value(QLatin1String("id")).toString(), client.id());
        // Without auth the row holds a null value, and the server must have seen an empty object
        // or nothing; toObject() gives an empty object for both.
        QCOMPARE(f.value(QLatin1String("auth")).toObject(), auth.isObject() ? auth.toObject() : QJsonObject());
    }

    void emitsMadeBeforeConnectAreSentOnConnect()
    {
        SocketIoClient client(nsUrl(QStringLiteral("/user")), quickOptions());
        // Nothing is dialled yet, so the client has to keep both events and send them in the order
        // they were made once the namespace is joined.
        client.emitEvent(QStringLiteral("hello"), QJsonValue(1));
        client.emitEvent(QStringLiteral("hello"), QJsonValue(2));
        client.connectToServer();
        QTRY_COMPARE(m_server.eventFrames(QStringLiteral("/user"), QStringLiteral("hello")),
                     (QStringList{QStringLiteral("[1]"), QStringLiteral("[2]")}));
    }

    void emitWithAckGetsPayloadIntact()
    {
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("syncUser"),
                                {TestSyncServer::ack(QStringLiteral("{\"success\":true,\"id\":%1}").arg(kBigIdText))}));
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);

        int calls = 0;
        bool ok = false;
        QJsonArray args;
        const QJsonObject row{{QStringLiteral("id"), kBigId}, {QStringLiteral("name"), QStringLiteral("Ana")}};
        client->emitWithAck(QStringLiteral("syncUser"), {row}, [&](const Result<QJsonArray>& a) {
            ++calls;
            ok = a.ok();
            args = a.valueOr({});
        }, 5000);
        QTRY_COMPARE(calls, 1);
        QVERIFY(ok);
        QCOMPARE(args.size(), 1);
        QCOMPARE(args.first().toObject().value(QLatin1String("id")).toInteger(), kBigId);

        const QStringList sent = m_server.eventFrames(QStringLiteral("/user"), QStringLiteral("syncUser"));
        QCOMPARE(sent.size(), 1);
        // Checks the way out on the text of the arguments, so the digits themselves must have been
        // sent.
        QVERIFY2(sent.first().contains(kBigIdText), qPrintable(sent.first()));
        QVERIFY(framesOf(QStringLiteral("event")).first().value(QLatin1String("hasAck")).toBool());
    }

    void emitGetsReplyEvent()
    {
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("syncUser"),
                                {TestSyncServer::replyEvent(QStringLiteral("syncResponse"),
                                                            QStringLiteral("{\"id\":%1}").arg(kBigIdText))}));
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);
        QList<QJsonArray> replies;
        // Registered before the emit, so the reply can't arrive while nobody listens.
        client->on(QStringLiteral("syncResponse"), [&](const QJsonArray& a) { replies.append(a); });
        client->emitEvent(QStringLiteral("syncUser"), QJsonObject{{QStringLiteral("id"), 1}});
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(replies.first().first().toObject().value(QLatin1String("id")).toInteger(), kBigId);
        // A plain emit asks for no acknowledgement; the answer above came as an event of its own.
        QVERIFY(!framesOf(QStringLiteral("event")).first().value(QLatin1String("hasAck")).toBool());
    }

    void pushedEventsReachHandlers()
    {
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);
        QList<QJsonArray> onArgs;
        QStringList anyEvents;
        int onceCalls = 0;
        client->on(QStringLiteral("priceChanged"), [&](const QJsonArray& a) { onArgs.append(a); });
        client->once(QStringLiteral("priceChanged"), [&](const QJsonArray&) { ++onceCalls; });
        client->onAny([&](const QString& event, const QJsonArray&) { anyEvents.append(event); });

        QCOMPARE(m_server.push(QStringLiteral("/user"), QStringLiteral("priceChanged"), QStringLiteral("{\"id\":5}")), 1);
        QCOMPARE(m_server.push(QStringLiteral("/user"), QStringLiteral("stockChanged"), QStringLiteral("[1,2]")), 1);
        QCOMPARE(m_server.push(QStringLiteral("/user"), QStringLiteral("priceChanged"), QStringLiteral("{\"id\":6}")), 1);
        // The catch-all handler sees every push, so its third call tells that all three have
        // arrived and the counts below are final.
        QTRY_COMPARE(anyEvents.size(), 3);
        QCOMPARE(anyEvents, (QStringList{QStringLiteral("priceChanged"), QStringLiteral("stockChanged"),
                                         QStringLiteral("priceChanged")}));
        QCOMPARE(onArgs.size(), 2);
        QCOMPARE(onArgs.at(1).first().toObject().value(QLatin1String("id")).toInt(), 6);
        QCOMPARE(onceCalls, 1);

        client->off(QStringLiteral("priceChanged"));
        QCOMPARE(m_server.push(QStringLiteral("/user"), QStringLiteral("priceChanged"), QStringLiteral("{}")), 1);
        // Waiting for the catch-all's fourth event proves that the push arrived. Only then does an
        // unchanged onArgs mean that off() removed the handler, and not that the event is still on
        // its way.
        QTRY_COMPARE(anyEvents.size(), 4);
        QCOMPARE(onArgs.size(), 2);
    }

    void emitWithAckTimesOut_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("silence") << TestSyncServer::silence();
        // The acknowledgement comes after 500 ms, the client gives up after 200. The test then
        // waits another 500 ms, to about 700 in all, so the late answer does arrive and must be
        // dropped.
        QTest::newRow("late ack") << TestSyncServer::ack(QStringLiteral("{}"), 500);
    }

    void emitWithAckTimesOut()
    {
        QFETCH(QJsonObject, reply);
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("upload"), {reply}));
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);

        QList<bool> results;
        client->emitWithAck(QStringLiteral("upload"), {}, [&](const Result<QJsonArray>& args) {
            results.append(args.ok());
        }, 200);
        QTRY_COMPARE(results, QList<bool>{false});
        // Whatever comes afterwards is not delivered a second time.
        QTest::qWait(500);
        QCOMPARE(results, QList<bool>{false});
        QVERIFY(client->isConnected());
    }

    void keepsConnectionAliveWithPings()
    {
        // A server of its own, so the short ping settings don't affect the tests that use the
        // shared one.
        TestSyncServer fast;
        QVERIFY2(fast.start(0, 200, 200), qPrintable(fast.errorString()));
        SocketIoClient client(fast.namespaceUrl(QStringLiteral("/user")), quickOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.connectToServer();
        QVERIFY(connectedSpy.wait(5000));

        // Five pongs span more than two pings' time-outs.
        QTRY_VERIFY_WITH_TIMEOUT(fast.stats().value(QLatin1String("pongs")).toInt() >= 5, 15000);
        QVERIFY(client.isConnected());
        QCOMPARE(disconnectedSpy.count(), 0);
        QCOMPARE(connectedSpy.count(), 1);
        // One connection on the server's side as well: a drop followed by a quick reconnect would
        // not pass as a line kept alive.
        QCOMPARE(fast.stats().value(QLatin1String("connections")).toInt(), 1);
    }

    void refusedNamespaceReportsMessage()
    {
        QVERIFY(m_server.refuse(QStringLiteral("/locked"), QStringLiteral("Not allowed here")));
        SocketIoClient client(nsUrl(QStringLiteral("/locked")), quickOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy errorSpy(&client, &SocketIoClient::connectError);
        QSignalSpy attemptSpy(&client, &SocketIoClient::reconnectAttempt);
        client.connectToServer();
        QVERIFY(errorSpy.wait(5000));
        QCOMPARE(errorSpy.first().first().toString(), QStringLiteral("Not allowed here"));
        // No retry after a refusal, even with short reconnection delays.
        QTest::qWait(400);
        QCOMPARE(connectedSpy.count(), 0);
        QCOMPARE(attemptSpy.count(), 0);
        QCOMPARE(errorSpy.count(), 1);
        QVERIFY(!client.isConnected());
    }

    void serverDisconnectEndsSession()
    {
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("bye"), {TestSyncServer::disconnectReply()}));
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);
        QSignalSpy disconnectedSpy(client.get(), &SocketIoClient::disconnected);
        QSignalSpy attemptSpy(client.get(), &SocketIoClient::reconnectAttempt);
        // The answer can't come any more: the caller hears so instead of waiting for ever.
        QList<bool> results;
        // No time-out is given here, so only the disconnect can finish this request. It has to end
        // with a failed result, delivered by the time the disconnect is seen.
        client->emitWithAck(QStringLiteral("bye"), {}, [&](const Result<QJsonArray>& args) { results.append(args.ok()); });
        QVERIFY(disconnectedSpy.wait(5000));
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("io server disconnect"));
        QCOMPARE(results, QList<bool>{false});
        // Longer than the 200 ms maximum delay, so a retry would have shown up by now.
        QTest::qWait(300);
        QCOMPARE(attemptSpy.count(), 0);
        QVERIFY(!client->isConnected());
    }

    void clientDisconnectIsFinal()
    {
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);
        QSignalSpy disconnectedSpy(client.get(), &SocketIoClient::disconnected);
        QSignalSpy attemptSpy(client.get(), &SocketIoClient::reconnectAttempt);
        const QString id = client->id();
        client->disconnectFromServer();
        // Compared without spinning the event loop: `disconnected` has to be emitted before
        // disconnectFromServer() returns.
        QCOMPARE(disconnectedSpy.count(), 1);
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("io client disconnect"));
        QVERIFY(!client->isConnected());
        // The server hears the namespace being left, not a dropped line.
        auto serverReason = [&] {
            // Matched by id, since other clients' goodbyes may be among the frames. Until the
            // right frame is recorded the result is an empty string, and QTRY_COMPARE asks again.
            for (const QJsonObject& f : framesOf(QStringLiteral("disconnect")))
                if (f.value(QLatin1String("id")).toString() == id)
                    return f.value(QLatin1String("reason")).toString();
            return QString();
        };
        QTRY_COMPARE(serverReason(), QStringLiteral("client namespace disconnect"));
        QTest::qWait(300);
        QCOMPARE(attemptSpy.count(), 0);
    }

    void reconnectsAfterServerRestart()
    {
        auto client = connectedClient(QStringLiteral("/user"));
        QVERIFY(client);
        QSignalSpy connectedSpy(client.get(), &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(client.get(), &SocketIoClient::disconnected);
        QSignalSpy reconnectedSpy(client.get(), &SocketIoClient::reconnected);

        // The port has to stay the same because the client goes on dialling the address it was
        // built with.
        QVERIFY2(m_server.restartOnSamePort(), qPrintable(m_server.errorString()));
        QTRY_COMPARE(disconnectedSpy.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(reconnectedSpy.count(), 1, 10000);
        // This spy was made after the first connection, so the one signal it holds belongs to the
        // reconnect: `connected` is emitted for that too, beside `reconnected`.
        QCOMPARE(connectedSpy.count(), 1);
        QVERIFY(reconnectedSpy.first().first().toInt() >= 1);
        QVERIFY(client->isConnected());

        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("ping"), {TestSyncServer::ack(QStringLiteral("\"pong\""))}));
        QJsonArray answer;
        // The new session has to carry a request and its answer, not just be announced. A failed
        // result leaves `answer` empty, and the comparison below then fails.
        client->emitWithAck(QStringLiteral("ping"), {}, [&](const Result<QJsonArray>& a) {
            if (a)
                answer = *a;
        }, 5000);
        QTRY_COMPARE(answer, QJsonArray{QStringLiteral("pong")});
    }

    void connectTimesOut_data()
    {
        QTest::addColumn<bool>("reconnection");
        QTest::newRow("no reconnection") << false;
        QTest::newRow("reconnection") << true;
    }

    void connectTimesOut()
    {
        QFETCH(bool, reconnection);
        // Accepts connections and never says a word.
        QTcpServer mute;
        QVERIFY(mute.listen(QHostAddress::LocalHost));
        SocketOptions options = quickOptions();
        // The TCP connection succeeds, but the WebSocket handshake never gets an answer, so only
        // this limit can end the attempt.
        options.timeout = 300;
        options.reconnection = reconnection;
        SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/user").arg(mute.serverPort())), options);
        QSignalSpy errorSpy(&client, &SocketIoClient::connectError);
        QSignalSpy attemptSpy(&client, &SocketIoClient::reconnectAttempt);
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.connectToServer();
        QVERIFY(errorSpy.wait(5000));
        QCOMPARE(errorSpy.first().first().toString(), QStringLiteral("timeout"));
        if (reconnection) {
            QTRY_VERIFY(attemptSpy.count() >= 1);
        } else {
            QTest::qWait(300);
            QCOMPARE(attemptSpy.count(), 0);
            QCOMPARE(errorSpy.count(), 1);
        }
        QCOMPARE(connectedSpy.count(), 0);
        // With reconnection on, the client would go on retrying; this ends it while the mute
        // server still exists.
        client.disconnectFromServer();
    }

    void givesUpAfterReconnectionAttempts()
    {
        // Listening on a port picked by the system and closing it again gives a port where, in all
        // likelihood, nobody answers, so each attempt is refused at once instead of timing out.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();

        SocketOptions options = quickOptions();
        options.reconnectionAttempts = 3;
        options.reconnectionDelay = 20;
        options.reconnectionDelayMax = 40;
        SocketIoClient client(QUrl(QStringLiteral("http://127.0.0.1:%1/user").arg(closedPort)), options);
        QSignalSpy failedSpy(&client, &SocketIoClient::reconnectFailed);
        QSignalSpy attemptSpy(&client, &SocketIoClient::reconnectAttempt);
        QSignalSpy errorSpy(&client, &SocketIoClient::error);
        client.connectToServer();
        QVERIFY(failedSpy.wait(5000));
        QCOMPARE(attemptSpy.count(), 3);
        // Attempts are numbered from 1, and the first dial is not one of them: the third signal
        // carries 3.
        QCOMPARE(attemptSpy.at(2).first().toInt(), 3);
        QCOMPARE(errorSpy.count(), 4); // the first try and three more
        // Five times the 40 ms maximum delay, enough for a fourth attempt to show itself.
        QTest::qWait(200);
        QCOMPARE(attemptSpy.count(), 3);
        QCOMPARE(failedSpy.count(), 1);
    }

    void survivesBeingDeletedFromItsCallbacks_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("event handler") << QStringLiteral("event");
        QTest::newRow("ack callback") << QStringLiteral("ack");
        QTest::newRow("connected signal") << QStringLiteral("connected");
        QTest::newRow("disconnected signal") << QStringLiteral("disconnected");
    }

    void survivesBeingDeletedFromItsCallbacks()
    {
        QFETCH(QString, where);
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("ask"), {TestSyncServer::ack(QStringLiteral("1"))}));
        QVERIFY(m_server.script(QStringLiteral("/user"), QStringLiteral("bye"), {TestSyncServer::disconnectReply()}));

        // The QPointer turns null when the client is deleted, which is how the test learns of it.
        // The callbacks capture the raw pointer instead, because they do the deleting.
        QPointer<SocketIoClient> client = new SocketIoClient(nsUrl(QStringLiteral("/user")), quickOptions());
        SocketIoClient* raw = client.data();
        // More than one handler each, so a dangling one would be reached.
        client->on(QStringLiteral("kill"), [raw](const QJsonArray&) { delete raw; });
        client->on(QStringLiteral("kill"), [](const QJsonArray&) { QFAIL("handler ran after the client was deleted"); });
        if (where == QLatin1String("connected"))
            connect(raw, &SocketIoClient::connected, this, [raw] { delete raw; });
        if (where == QLatin1String("disconnected"))
            connect(raw, &SocketIoClient::disconnected, this, [raw] { delete raw; });
        // Made in every row, but it deletes the client only in the "ack" one. Both requests are
        // issued before connecting, so they are queued first and sent once the namespace is
        // joined.
        client->emitWithAck(QStringLiteral("ask"), {}, [raw, where](const Result<QJsonArray>&) {
            if (where == QLatin1String("ack"))
                delete raw;
        });
        // A second request with a short time-out: the client can die while this one is still
        // pending, and its callback must not bring the dead client back into use.
        client->emitWithAck(QStringLiteral("ask"), {}, [](const Result<QJsonArray>&) {}, 100);
        client->connectToServer();
        if (where == QLatin1String("event")) {
            // The push reaches only a client that has joined the namespace, so the test waits for
            // that. The null check comes first since the pointer may be empty.
            QTRY_VERIFY(client && client->isConnected());
            QCOMPARE(m_server.push(QStringLiteral("/user"), QStringLiteral("kill"), QStringLiteral("{}")), 1);
        } else if (where == QLatin1String("disconnected")) {
            QTRY_VERIFY(client && client->isConnected());
            client->emitEvent(QStringLiteral("bye"));
        }
        // Each row deletes the client at a different point, but all of them end here. Whatever the
        // client does after the callback returns must not touch its members.
        QTRY_VERIFY(!client);
        // Let any queued work for the dead client run.
        QTest::qWait(300);
    }

    void missingPingsCountAsLostConnection()
    {
        FakeEngine engine(100, 100);
        QVERIFY(engine.listen());
        SocketIoClient client(engine.url(QStringLiteral("/user")), quickOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        QSignalSpy reconnectedSpy(&client, &SocketIoClient::reconnected);
        client.connectToServer();
        QVERIFY(disconnectedSpy.wait(5000));
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("ping timeout"));
        QTRY_COMPARE(reconnectedSpy.count(), 1);
        // Both connections count here, as this spy was made before the first. The engine stays
        // silent on the second one too, so these checks follow the reconnect directly, before
        // another time-out can add to the numbers.
        QCOMPARE(connectedSpy.count(), 2);
        QCOMPARE(engine.connections, 2);
        client.disconnectFromServer();
    }

    void answersServerAckRequests_data()
    {
        QTest::addColumn<QString>("ns");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("named") << QStringLiteral("/user") << QStringLiteral("/user,");
        // Packets for the root namespace carry no name and no comma, so the prefix is empty and
        // the id directly follows the type digits.
        QTest::newRow("root") << QStringLiteral("/") << QString();
    }

    void answersServerAckRequests()
    {
        QFETCH(QString, ns);
        QFETCH(QString, prefix);
        FakeEngine engine;
        QVERIFY(engine.listen());
        SocketIoClient client(engine.url(ns), quickOptions());
        QList<QJsonArray> asked;
        client.onWithAck(QStringLiteral("confirm"), [&](const QJsonArray& args, const SocketIoClient::AckReply& reply) {
            asked.append(args);
            reply({QJsonObject{{QStringLiteral("ok"), true}}});
            // The handler may call reply more than once; the second call must send nothing.
            reply({QStringLiteral("only the first reply counts")});
        });
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.connectToServer();
        QVERIFY(connectedSpy.wait(5000));
        QCOMPARE(engine.received.first(), QStringLiteral("40") + prefix);

        // For "/user" this reads 42/user,17["confirm",{...}]: 4 for a message, 2 for an event, the
        // namespace, then 17 as the id the server wants back. The answer must start with 43 and
        // carry the same namespace and id.
        engine.sendText(QStringLiteral("42") + prefix + QStringLiteral("17[\"confirm\",{\"id\":%1}]").arg(kBigIdText));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().first().toObject().value(QLatin1String("id")).toInteger(), kBigId);
        QTRY_VERIFY(engine.received.contains(QStringLiteral("43") + prefix + QStringLiteral("17[{\"ok\":true}]")));
        // Leaves time for a second reply to arrive, since the check above is content as soon as it
        // finds the first.
        QTest::qWait(100);
        QCOMPARE(engine.received.filter(QStringLiteral("43")).size(), 1);
    }

    // A hostile server: repeated open packets get one namespace connect, an
    // acknowledgement id that does not parse answers no request.
    void hostilePacketsChangeNothing()
    {
        FakeEngine engine;
        QVERIFY(engine.listen());
        SocketIoClient client(engine.url(QStringLiteral("/user")), quickOptions());
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.connectToServer();
        QVERIFY(connectedSpy.wait(5000));
        QList<QJsonArray> answers;
        client.emitWithAck(QStringLiteral("ask"), {}, [&](const Result<QJsonArray>& args) {
            if (args)
                answers.append(*args);
        });
        // The client's first acknowledgement id is 0. The request has to be on the wire and
        // pending before the packets below are sent, or they would have nothing to disturb.
        QTRY_VERIFY(!engine.received.filter(QStringLiteral("42/user,0")).isEmpty());

        for (int i = 0; i < 5; ++i)
            engine.sendText(QStringLiteral("0{\"sid\":\"again\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000}"));
        // The number is too large for 64 bits. Qt's conversions return 0 when they fail, and 0 is
        // the id of the pending request, so a client that ignored the failure would take this for
        // its answer.
        engine.sendText(QStringLiteral("43/user,99999999999999999999999[\"forged\"]"));
        QStringList events;
        client.onAny([&](const QString& event, const QJsonArray&) { events.append(event); });
        // Packets on one connection arrive in order, so once the marker is handled, all those
        // before it have been too. The handler is registered after the first sends, but nothing is
        // read until the event loop runs.
        engine.sendText(QStringLiteral("42/user,[\"marker\"]"));
        QTRY_COMPARE(events, QStringList{QStringLiteral("marker")});
        QVERIFY(answers.isEmpty());
        // Anchored to the start, because "40" could also turn up inside another packet.
        QCOMPARE(engine.received.filter(QRegularExpression(QStringLiteral("^40"))).size(), 1);
        QCOMPARE(connectedSpy.count(), 1);

        // The request must still be open: the unreadable id neither answered nor removed it.
        engine.sendText(QStringLiteral("43/user,0[\"real\"]"));
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first(), QJsonArray{QStringLiteral("real")});
    }

    void pingWatchdogStaysBounded_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("expected");
        QTest::newRow("the defaults") << 25000 << 20000 << 45000;
        // INT_MAX + INT_MAX overflows an int, so each value has to be limited to 600000 before the
        // two are added, which gives 1200000 ms.
        QTest::newRow("huge: no overflow") << INT_MAX << INT_MAX << 2 * 600000;
        // The plain sum would be -6, no usable delay; the result is 2000 ms, the same as for zero.
        QTest::newRow("negative: still watched") << -5 << -1 << 2000;
        QTest::newRow("zero") << 0 << 0 << 2000;
    }
    void pingWatchdogStaysBounded()
    {
        QFETCH(int, interval);
        QFETCH(int, timeout);
        QFETCH(int, expected);
        QCOMPARE(SocketIoClient::pingWatchdogMs(interval, timeout), expected);
    }

    // A server that announces negative ping settings and then falls silent is
    // still found out.
    void negativePingSettingsKeepTheWatchdog()
    {
        FakeEngine engine(-1, -1);
        QVERIFY(engine.listen());
        SocketIoClient client(engine.url(QStringLiteral("/user")), quickOptions());
        QSignalSpy disconnectedSpy(&client, &SocketIoClient::disconnected);
        client.connectToServer();
        // The watchdog for these settings is 2000 ms, so 6 seconds leave ample room even on a slow
        // machine.
        QVERIFY(disconnectedSpy.wait(6000));
        QCOMPARE(disconnectedSpy.first().first().toString(), QStringLiteral("ping timeout"));
        client.disconnectFromServer();
    }

    void ignoresBinaryPackets()
    {
        FakeEngine engine;
        QVERIFY(engine.listen());
        SocketIoClient client(engine.url(QStringLiteral("/user")), quickOptions());
        QStringList events;
        client.onAny([&](const QString& event, const QJsonArray&) { events.append(event); });
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        client.connectToServer();
        QVERIFY(connectedSpy.wait(5000));

        // An event with one attachment: 45 is the type, "1-" the number of binary frames that
        // follow, and the placeholder marks where the first belongs. The client has to drop both
        // the text and the frame after it.
        engine.sendText(QStringLiteral("451-/user,[\"file\",{\"_placeholder\":true,\"num\":0}]"));
        // The length is given because the data starts with a zero byte, which would otherwise end
        // the string at once.
        engine.sendBinary(QByteArray("\x00\x01\x02", 3));
        engine.sendText(QStringLiteral("42/user,[\"after\"]"));
        // "after" must be the only event, so "file" was not delivered, and the ordinary packet
        // behind the binary one was still understood.
        QTRY_COMPARE(events, QStringList{QStringLiteral("after")});
        QVERIFY(client.isConnected());
    }

    // Start-up holds connections until its first window is drawn: the socket
    // dials only then, and one left meanwhile never dials.
    void dialsOnlyOnceStartUpReleases()
    {
        FakeEngine engine;
        QVERIFY(engine.listen());
        SocketIoClient kept(engine.url(QStringLiteral("/user")), quickOptions());
        SocketIoClient left(engine.url(QStringLiteral("/device")), quickOptions());
        QSignalSpy connectedSpy(&kept, &SocketIoClient::connected);
        FirstFrame::hold();
        kept.connectToServer();
        left.connectToServer();
        // Leaves while the dial is still held back, so release() must find nothing to do for this
        // client.
        left.disconnectFromServer();
        QTest::qWait(100);
        QCOMPARE(engine.connections, 0);
        FirstFrame::release();
        QVERIFY(connectedSpy.wait(5000));
        // `kept` alone accounts for the one connection; the extra time lets a dial by `left` show
        // up as a second.
        QTest::qWait(50);
        QCOMPARE(engine.connections, 1);
    }

    void backoffDelay_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("rand");
        QTest::addColumn<int>("expected");
        // Defaults: 1000 ms doubling, at most 5000 ms.
        QTest::newRow("first, no spread") << 0 << 0.5 << 0.0 << 1000;
        // The spread is 0.15 * 0.5 * 1000 = 75 ms. The first decimal of rand picks the direction:
        // 1 is odd, so 1000 + 75 = 1075.
        QTest::newRow("first, odd tenth adds") << 0 << 0.5 << 0.15 << 1075;
        // 0.25 * 0.5 * 1000 = 125, and 2 is even, so 1000 - 125 = 875.
        QTest::newRow("first, even tenth subtracts") << 0 << 0.5 << 0.25 << 875;
        // 1000 doubled twice is 4000, plus 0.15 * 0.5 * 4000 = 300.
        QTest::newRow("third doubles twice") << 2 << 0.5 << 0.15 << 4300;
        // 8000 is cut to 5000 first, then loses 0.25 * 0.5 * 5000 = 625. Spreading first would
        // give 8000 - 1000 = 7000, cut to 5000, and clients at the limit would no longer be spread
        // out.
        QTest::newRow("capped before spreading") << 3 << 0.5 << 0.25 << 4375;
        // 5000 + 375 = 5375 is over the limit again, so it is applied a second time.
        QTest::newRow("capped after spreading") << 3 << 0.5 << 0.15 << 5000;
        // A thousand doublings go far beyond an int, so the limit must apply before the value
        // becomes one.
        QTest::newRow("huge attempt stays capped") << 1000 << 0.5 << 0.0 << 5000;
        QTest::newRow("no randomisation") << 1 << 0.0 << 0.99 << 2000;
    }

    void backoffDelay()
    {
        QFETCH(int, attempt);
        QFETCH(double, factor);
        QFETCH(double, rand);
        QFETCH(int, expected);
        SocketOptions options;
        options.randomizationFactor = factor;
        // The random number is passed in, so each row has one exact result.
        QCOMPARE(SocketIoClient::backoffDelay(attempt, options, rand), expected);
    }
};

DIRU_TEST_MAIN(TestSocketIoClient)
#include "tst_socketioclient.moc"
