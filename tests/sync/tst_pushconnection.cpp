/*
 * Starts push listeners while no server is listening, then brings the server up and down on one
 * remembered port to watch reconnection and count log lines. initTestCase() learns the port by
 * starting and stopping the server before Constants is reloaded, and quick() copies a registered
 * listener's set-up with delays of 20 to 40 ms. Each test has to leave the server stopped, since
 * the next begins with an outage.
 */
#include "LogCapture.h"
#include "SyncFixtures.h"

#include "sync/SyncManager.h"

#include <QSignalSpy>

// A push listener whose server is away: it keeps trying for as long as the
// application runs, and its log says when the connection changes, not at
// every attempt.
class TestPushConnection : public QObject {
    Q_OBJECT

    TestSyncServer server;
    int port = 0;

    // The registered listener's set-up with quick reconnection, for this test's server.
    static PushListenerConfig quick(const char* name, int slowRetryMs = 0)
    {
        PushListenerConfig c = SyncManager::instance().listener(QLatin1String(name))->config();
        c.options.reconnectionDelay = 20;
        c.options.reconnectionDelayMax = 40;
        c.options.timeout = 2000;
        // Zero keeps the registered wait.
        if (slowRetryMs > 0)
            c.options.retryAfterGivingUpMs = slowRetryMs;
        return c;
    }
    static int linesAbout(const LogCapture& log, const QString& tag, const QString& ns)
    {
        int n = 0;
        for (const QString& line : log.lines())
            n += line.startsWith(tag) || line.startsWith(QStringLiteral("socket.io ") + ns + u':');
        return n;
    }

private slots:
    void initTestCase()
    {
        // A port known to the application with no server behind it (yet).
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Read before stop(), and reused so that later starts answer at the address the listeners
        // know.
        port = server.port();
        server.stop();
        Constants::reload();
    }

    void unitsGoOnTryingAfterTheirThreeAttempts()
    {
        QCOMPARE(SyncManager::instance().listener("UnitSyncService")->config().options.retryAfterGivingUpMs, 60000);
        PushListener units(quick("UnitSyncService", 300));
        units.connect();
        QSignalSpy gaveUp(units.socket(), &SocketIoClient::reconnectFailed);
        QVERIFY(gaveUp.wait(5000));
        // The server appears after the units gave up, so the connection must come from a round
        // begun after the pause of 300 ms.
        QVERIFY2(server.start(port), qPrintable(server.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(units.isConnected(), 5000);
        QCOMPARE(gaveUp.size(), 1);
        server.stop();
    }

    void logsAnOutageOnceNotEachAttempt()
    {
        LogCapture log;
        PushListener customers(quick("CustomerSyncService"));
        customers.connect();
        QSignalSpy attempts(customers.socket(), &SocketIoClient::reconnectAttempt);
        // With ten attempts made, one log line per attempt would already exceed the limit of five
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 10, 10000);
        const QString tag = customers.config().tag;
        QCOMPARE(log.startingWith(tag + QStringLiteral(" ❗ Socket error: ")).size(), 1);
        QVERIFY2(linesAbout(log, tag, QStringLiteral("/customer")) <= 5, qPrintable(log.lines().join(u'\n')));

        QVERIFY2(server.start(port), qPrintable(server.errorString()));
        QTRY_VERIFY_WITH_TIMEOUT(customers.isConnected(), 5000);
        // Both counts restart here, so that the limits below cover the second outage alone.
        log.clear();
        attempts.clear();
        server.stop();
        QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 10, 10000);
        QCOMPARE(log.count(tag + QStringLiteral(" ❌ Disconnected from WebSocket")), 1);
        QVERIFY2(linesAbout(log, tag, QStringLiteral("/customer")) <= 4, qPrintable(log.lines().join(u'\n')));
    }
};

DIRU_TEST_MAIN(TestPushConnection)
#include "tst_pushconnection.moc"
