#include "TestEnv.h"

#include "net/ApiService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

QByteArray head(qint64 length)
{
    QByteArray h = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    h += length >= 0 ? "Content-Length: " + QByteArray::number(length) + "\r\n" : QByteArray("Connection: close\r\n");
    return h + "\r\n";
}

QByteArray okBody()
{
    return "{\"success\":true,\"data\":1}";
}

// A loopback HTTP server that answers each request it reads (keep-alive too)
// with a script: what to write, and when.
class ScriptedServer : public QObject {
public:
    using Script = std::function<void(QTcpSocket*)>;
    explicit ScriptedServer(Script script)
        : m_script(std::move(script))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { take(s); });
            }
        });
    }
    QString url(const QString& path = QStringLiteral("/x")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    int requests = 0;

private:
    void take(QTcpSocket* s)
    {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            qint64 length = 0;
            for (const QByteArray& line : buffer.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            buffer.remove(0, int(end + 4 + length));
            ++requests;
            m_script(s);
        }
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    Script m_script;
};

// Writes after a delay, unless the peer is gone by then.
void later(QTcpSocket* s, int ms, const QByteArray& bytes)
{
    QPointer<QTcpSocket> guard(s);
    QTimer::singleShot(ms, s, [guard, bytes] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            guard->write(bytes);
    });
}

ApiResult request(const QByteArray& verb, const QString& url, const ApiOptions& options, int waitMs = 15000)
{
    ApiResult out;
    bool done = false;
    auto got = [&](const ApiResult& r) {
        out = r;
        done = true;
    };
    if (verb == "POST")
        ApiService::instance().post(url, QJsonObject{{"a", 1}}, got, options);
    else
        ApiService::instance().get(url, got, options);
    if (!QTest::qWaitFor([&] { return done; }, waitMs))
        qWarning("the request did not end");
    return out;
}

} // namespace

class TestApiService : public QObject {
    Q_OBJECT
private slots:
    // The connection limit ends at the connection: a GET whose answer starts
    // after it, or a request that waits behind others to the same host, is fine.
    void lateAnswersAfterAQuickConnection_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<int>("count");
        QTest::newRow("one GET") << QByteArray("GET") << 1;
        QTest::newRow("GETs queued behind each other") << QByteArray("GET") << 10;
        QTest::newRow("POSTs queued behind each other") << QByteArray("POST") << 10;
    }
    void lateAnswersAfterAQuickConnection()
    {
        QFETCH(QByteArray, verb);
        QFETCH(int, count);
        ScriptedServer server([](QTcpSocket* s) { later(s, 500, head(okBody().size()) + okBody()); });
        ApiOptions options;
        options.connectTimeoutMs = 300;
        QList<ApiResult> results;
        for (int i = 0; i < count; ++i) {
            auto got = [&](const ApiResult& r) { results.append(r); };
            if (verb == "POST")
                ApiService::instance().post(server.url(), QJsonObject{{"a", i}}, got, options);
            else
                ApiService::instance().get(server.url(), got, options);
        }
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), count, 20000);
        for (const ApiResult& r : std::as_const(results)) {
            QVERIFY2(r.isReply(), qPrintable(r.describe()));
            QVERIFY(r.success());
        }
    }

    // A server that keeps a reply alive with a byte now and then still ends
    // at the overall deadline, as a time-out.
    void tricklingReplyEndsAtTheDeadline()
    {
        ScriptedServer server([](QTcpSocket* s) {
            s->write(head(1000) + "{");
            for (int i = 1; i <= 40; ++i)
                later(s, i * 100, " ");
        });
        ApiOptions options;
        options.receiveTimeoutMs = 400;
        options.deadlineMs = 1200;
        QElapsedTimer clock;
        clock.start();
        const ApiResult r = request("GET", server.url(), options);
        QCOMPARE(r.kind, ApiResult::Kind::Timeout);
        QVERIFY(clock.elapsed() < 3000);
    }

    void quietServerEndsAsATimeout()
    {
        ScriptedServer server([](QTcpSocket* s) { s->write(head(1000) + "{"); });
        ApiOptions options;
        options.receiveTimeoutMs = 300;
        const ApiResult r = request("POST", server.url(), options);
        QCOMPARE(r.kind, ApiResult::Kind::Timeout);
        QCOMPARE(r.error, QString("the server stopped answering"));
    }

    void repliesBeyondTheCapAreRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the cap") << 1000 << true << true;
        QTest::newRow("announced beyond") << 5000 << true << false;
        QTest::newRow("unannounced beyond") << 200000 << false << false;
    }
    void repliesBeyondTheCapAreRefused()
    {
        QFETCH(int, size);
        QFETCH(bool, announced);
        QFETCH(bool, accepted);
        const QByteArray body = QByteArray("{\"success\":true,\"data\":\"") + QByteArray(size - 26, 'x') + "\"}";
        QCOMPARE(body.size(), size);
        ScriptedServer server([&](QTcpSocket* s) {
            s->write(head(announced ? body.size() : -1) + body);
            if (!announced)
                s->disconnectFromHost();
        });
        ApiOptions options;
        options.maxReplyBytes = 1000;
        const ApiResult r = request("GET", server.url(), options);
        QCOMPARE(r.isReply(), accepted);
        if (!accepted)
            QVERIFY2(r.error.contains("larger than"), qPrintable(r.error));
    }

    void closedPortFailsAtOnce()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const QString url = QStringLiteral("http://127.0.0.1:%1/x").arg(probe.serverPort());
        probe.close();
        const ApiResult r = request("GET", url, ApiOptions{}, 5000);
        QCOMPARE(r.kind, ApiResult::Kind::TransportError);
    }
};

DIRU_TEST_MAIN(TestApiService)
#include "tst_apiservice.moc"
