#include "GoneOn.h"
#include "TestEnv.h"

#include "net/ApiService.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <ctime>
#include <future>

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

// A peer on a thread of its own that answers one request with a chunked reply
// of endless 64 KB chunks, written as fast as the client takes them, until the
// client goes (or the peer has written half a gigabyte).
class EndlessChunks {
public:
    EndlessChunks()
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        m_thread.reset(QThread::create([this, port = std::move(port)]() mutable { run(port); }));
        m_thread->start();
        m_port = listening.get();
    }
    ~EndlessChunks()
    {
        m_stop = true;
        m_thread->wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(m_port); }
    qint64 written() const { return m_written; }

private:
    void run(std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port.set_value(server.serverPort());
        std::unique_ptr<QTcpSocket> s;
        QByteArray request;
        const QDeadlineTimer deadline(20000);
        while (!request.contains("\r\n\r\n")) { // a connection that asks nothing is the client's probe
            if (m_stop || deadline.hasExpired())
                return;
            if (!server.waitForNewConnection(100))
                continue;
            s.reset(server.nextPendingConnection());
            request.clear();
            if (!s)
                continue;
            while (!request.contains("\r\n\r\n") && s->waitForReadyRead(1000))
                request += s->readAll();
        }
        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, ' ') + "\r\n";
        while (!m_stop && m_written < 512LL * 1024 * 1024 && s->state() == QAbstractSocket::ConnectedState) {
            s->write(chunk);
            if (!s->waitForBytesWritten(5000))
                break;
            m_written += chunk.size();
        }
    }
    std::unique_ptr<QThread> m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_written{0};
};

// The processor time the calling thread has taken.
qint64 threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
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

    // A chunked reply announces no length: the cap holds on the bytes taken,
    // and the client takes no more than about the cap from a fast server.
    void endlessChunkedReplyStopsAtTheCap()
    {
        EndlessChunks server;
        ApiOptions options;
        options.maxReplyBytes = 4 * 1024 * 1024;
        const ApiResult r = request("GET", server.url(), options, 30000);
        QCOMPARE(r.kind, ApiResult::Kind::TransportError);
        QVERIFY2(r.error.contains("larger than"), qPrintable(r.error));
        QVERIFY2(server.written() < 64LL * 1024 * 1024, qPrintable(QString::number(server.written())));
    }

    // A reply under the byte cap whose rows or values would cost more to
    // decode than allowed is refused undecoded.
    void repliesBeyondTheirRowsOrValuesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("rows at the bound") << QByteArray("{\"success\":true,\"data\":[{\"a\":[1,2,3]},{},{}]}")
                                           << QString();
        QTest::newRow("rows beyond") << QByteArray("{\"success\":true,\"data\":[{},{},{},\"]\"]}")
                                     << "the reply holds more than 3 rows";
        QTest::newRow("a bare list beyond") << QByteArray("[1, 2, [3], {\"x\": 4}]") << "the reply holds more than 3 rows";
        QTest::newRow("values beyond") << QByteArray("{\"success\":true,\"data\":[{\"a\":[1,2,3,4,5,6,7,8,9]}]}")
                                       << "the reply holds more than 12 values";
    }
    void repliesBeyondTheirRowsOrValuesAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ScriptedServer server([&](QTcpSocket* s) { s->write(head(body.size()) + body); });
        ApiOptions options;
        options.maxRows = 3;
        options.maxValues = 12;
        const ApiResult r = request("GET", server.url(), options);
        QCOMPARE(r.error, error);
        QCOMPARE(r.isReply(), error.isEmpty());
    }

    // Decoding a large reply never holds the window's thread, on any path (a
    // POST, as the sign-in sends, too): no turn of its loop takes as much of
    // its time as decoding the reply takes. Measured in the thread's own time,
    // which other work on a busy machine does not add to.
    void largeRepliesAreDecodedAside()
    {
        // Small values cost the most to decode beside their bytes.
        const QByteArray body = "{\"success\":true,\"data\":[{\"rows\":[" + QByteArray("0,").repeated(3000000) + "0]}]}";
        qint64 decodeMs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 2; ++i) {
            const qint64 before = threadCpuMs();
            QVERIFY(QJsonDocument::fromJson(body).isObject());
            decodeMs = qMin(decodeMs, threadCpuMs() - before);
        }
        ScriptedServer server([&](QTcpSocket* s) { s->write(head(body.size()) + body); });
        qint64 last = threadCpuMs();
        qint64 longestTurn = 0;
        QTimer turns;
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(1);
        connect(&turns, &QTimer::timeout, &turns, [&] {
            const qint64 now = threadCpuMs();
            longestTurn = qMax(longestTurn, now - last);
            last = now;
        });
        turns.start();
        const ApiResult r = request("POST", server.url(), ApiOptions{}, 120000);
        turns.stop();
        QVERIFY2(r.success(), qPrintable(r.describe()));
        QCOMPARE(r.data().toArray().size(), 1);
        QVERIFY2(longestTurn < decodeMs / 2, qPrintable(QString("%1 ms beside %2 ms").arg(longestTurn).arg(decodeMs)));
    }

    // Each callback, with what it holds, goes on the window's thread, never
    // on the thread that decoded its reply: with the window waiting for it
    // and turning its loop without pause, it sometimes runs one before that
    // thread has ended.
    void callbacksGoOnTheWindowThread()
    {
        constexpr int kRequests = 300;
        const QByteArray body = "{\"success\":true,\"data\":[1,2,3]}";
        ScriptedServer server([&](QTcpSocket* s) { s->write(head(body.size()) + body); });
        GoneOn goneOn;
        int answered = 0;
        for (int i = 0; i < kRequests; ++i) {
            ApiService::instance().get(server.url(), [witness = goneOn.witness(), &answered](const ApiResult& r) {
                answered += r.success();
            });
            QVERIFY(GoneOn::turnUntil([&] { return goneOn.gone() > i; }));
        }
        QCOMPARE(answered, kRequests);
        QCOMPARE(goneOn.elsewhere(), 0);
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
