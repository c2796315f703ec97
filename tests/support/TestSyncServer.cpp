/*
 * Runs a Node server as a child process and steers it over HTTP for tests of the sync client.
 * start() launches it, learns its port from the line it prints and puts the address into the
 * environment; stop() ends it and sets the port back to 0. The functions that script answers or
 * read back what arrived build a JSON body or parse one, and pass through call(), which blocks
 * until the reply is in. Replies for script() are made by replyEvent(), ack(), silence() and
 * disconnectReply(), which touch no server.
 */
#include "TestSyncServer.h"

#include "core/Constants.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>

namespace {

// One limit for the whole start, however many pieces the output comes in.
constexpr int kStartTimeoutMs = 15000;
constexpr int kControlTimeoutMs = 10000;

QString serverDir()
{
    return QStringLiteral(DIRU_TEST_SERVER_DIR);
}

} // namespace

TestSyncServer::TestSyncServer() = default;

TestSyncServer::~TestSyncServer()
{
    stop();
}

bool TestSyncServer::start(int port, int pingIntervalMs, int pingTimeoutMs)
{
    // Also puts m_port at 0, which the check after the wait relies on to tell that no port was
    // read.
    stop();
    m_error.clear();
    m_pingInterval = pingIntervalMs;
    m_pingTimeout = pingTimeoutMs;

    // Looked up before launching, so that the error can say which command to run.
    if (!QDir(serverDir()).exists(QStringLiteral("node_modules/socket.io"))) {
        m_error = QStringLiteral("The test server's packages are missing: run `npm ci` in %1").arg(serverDir());
        return false;
    }

    m_process = std::make_unique<QProcess>();
    m_process->setWorkingDirectory(serverDir());
    // Standard error is kept apart: it cannot break up the LISTENING line, and it is there for the
    // error text.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // stdin stays open: the server exits when it closes, so a crashed test
    // never leaves it behind.
    m_process->start(QStringLiteral(DIRU_NODE),
                     {QStringLiteral("server.js"), QStringLiteral("--port"), QString::number(port),
                      QStringLiteral("--ping-interval"), QString::number(pingIntervalMs),
                      QStringLiteral("--ping-timeout"), QString::number(pingTimeoutMs)});

    // The four signals do no more than wake the loop; the while condition and the text read so far
    // decide whether to go on.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(kStartTimeoutMs);

    QByteArray out;
    // Output is gathered in out because the line may arrive in pieces, and nothing is parsed
    // before its newline is there. For "LISTENING 40123\n" at is 0 and eol 15, so mid(10, 5) gives
    // 40123.
    while (timer.isActive() && m_process->state() != QProcess::NotRunning) {
        out += m_process->readAllStandardOutput();
        const int at = out.indexOf("LISTENING ");
        const int eol = at < 0 ? -1 : out.indexOf('\n', at);
        if (eol > 0) {
            m_port = out.mid(at + 10, eol - at - 10).trimmed().toInt();
            break;
        }
        loop.exec();
    }
    // Reached with 0 after a timeout, an early exit or a port that is not a number. The message is
    // built before stop() destroys the process it quotes.
    if (m_port <= 0) {
        m_error = QStringLiteral("The test server did not start: %1 %2")
                      .arg(m_process->errorString(), QString::fromUtf8(m_process->readAllStandardError()));
        stop();
        return false;
    }

    // Set once the port is known and before Constants::reload(), since the port may differ from
    // one start to the next.
    qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
    qputenv("DIRUDIREVU_SERVER_PORT", QByteArray::number(m_port));
    qputenv("DIRUDIREVU_SERVER_SCHEME", "http");
    Constants::reload();
    return true;
}

void TestSyncServer::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        // Closing its standard input is what asks the server to exit; kill() follows if it is
        // still there after 1.5 seconds.
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(1500)) {
            m_process->kill();
            m_process->waitForFinished(1500);
        }
    }
    m_process.reset();
    m_port = 0;
}

bool TestSyncServer::restartOnSamePort()
{
    // Copied first, because stop() sets m_port to 0. The ping settings are left alone by stop()
    // and can be passed on as they are. A server that died by itself still has its port here, so
    // it can be brought back too.
    const int port = m_port;
    if (port <= 0) {
        m_error = QStringLiteral("The test server is not running");
        return false;
    }
    stop();
    return start(port, m_pingInterval, m_pingTimeout);
}

bool TestSyncServer::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_port > 0;
}

QString TestSyncServer::errorString() const
{
    return m_error;
}

int TestSyncServer::port() const
{
    return m_port;
}

QUrl TestSyncServer::namespaceUrl(const QString& ns) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(ns));
}

// Sends one control request and waits for it in a nested event loop. Other events of the thread
// are handled meanwhile, so callbacks of the client under test can run before this returns.
QByteArray TestSyncServer::call(const QByteArray& verb, const QString& route, const QJsonObject& body, bool* ok)
{
    // Cleared first, so that the early return below also reports failure.
    if (ok)
        *ok = false;
    if (!isRunning()) {
        m_error = QStringLiteral("The test server is not running");
        return {};
    }
    if (!m_net) {
        m_net = std::make_unique<QNetworkAccessManager>();
        // Keeps a proxy configured on the machine from being used for these loopback requests.
        m_net->setProxy(QNetworkProxy::NoProxy);
    }
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(route)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kControlTimeoutMs);
    const QByteArray payload = verb == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_net->sendCustomRequest(request, verb, payload);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, and the loop would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray data = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status other than 200 is a failure even without a network error. The body is returned in
    // either case, so callers that must tell the two apart have to pass ok.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        m_error = QStringLiteral("%1 %2 failed: %3").arg(QString::fromLatin1(verb), route, reply->errorString());
    } else if (ok) {
        *ok = true;
    }
    // Deleted later through the event loop, as Qt advises for replies; the body and status have
    // been read by now.
    reply->deleteLater();
    return data;
}

bool TestSyncServer::post(const QString& route, const QJsonObject& body)
{
    bool ok = false;
    call("POST", route, body, &ok);
    return ok;
}

bool TestSyncServer::reset()
{
    return post(QStringLiteral("/__control/reset"), {});
}

bool TestSyncServer::addRest(const QString& method, const QString& path, int status, const QString& bodyText,
                             const ApiFixtureOptions& options)
{
    QJsonObject body{{QStringLiteral("method"), method.toUpper()},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("bodyText"), bodyText},
                     {QStringLiteral("delayMs"), options.delayMs},
                     {QStringLiteral("hang"), options.hang}};
    // A null string leaves the key out, while an empty one that is not null is still sent.
    if (!options.requireCookie.isNull())
        body.insert(QStringLiteral("requireCookie"), options.requireCookie);
    return post(QStringLiteral("/__control/rest"), body);
}

QJsonArray TestSyncServer::requests()
{
    // A failed call usually parses to an empty array, the same as when no request came in; the
    // failure is then seen in m_error alone.
    return QJsonDocument::fromJson(call("GET", QStringLiteral("/__control/requests"))).array();
}

bool TestSyncServer::script(const QString& ns, const QString& event, const QJsonArray& replies)
{
    return post(QStringLiteral("/__control/script"),
                {{QStringLiteral("namespace"), ns}, {QStringLiteral("event"), event}, {QStringLiteral("replies"), replies}});
}

// The payload travels as text inside the JSON, because a QJsonObject would sort its keys and lose
// the order the test wrote.
QJsonObject TestSyncServer::replyEvent(const QString& event, const QString& payloadText, int delayMs, int times)
{
    return {{QStringLiteral("mode"), QStringLiteral("reply")},
            {QStringLiteral("event"), event},
            {QStringLiteral("payloadText"), payloadText},
            {QStringLiteral("delayMs"), delayMs},
            {QStringLiteral("times"), times}};
}

QJsonObject TestSyncServer::ack(const QString& payloadText, int delayMs)
{
    return {{QStringLiteral("mode"), QStringLiteral("ack")},
            {QStringLiteral("payloadText"), payloadText},
            {QStringLiteral("delayMs"), delayMs}};
}

QJsonObject TestSyncServer::silence()
{
    return {{QStringLiteral("mode"), QStringLiteral("silence")}};
}

QJsonObject TestSyncServer::disconnectReply()
{
    return {{QStringLiteral("mode"), QStringLiteral("disconnect")}};
}

bool TestSyncServer::refuse(const QString& ns, const QString& message)
{
    return post(QStringLiteral("/__control/refuse"), {{QStringLiteral("namespace"), ns}, {QStringLiteral("message"), message}});
}

QJsonArray TestSyncServer::frames()
{
    return QJsonDocument::fromJson(call("GET", QStringLiteral("/__control/frames"))).array();
}

QStringList TestSyncServer::eventFrames(const QString& ns, const QString& event)
{
    // Matches keep the order of frames(). Their arguments stay unparsed text, so a test can
    // compare them exactly as they were recorded.
    QStringList out;
    for (const QJsonValue& v : frames()) {
        const QJsonObject f = v.toObject();
        if (f.value(QLatin1String("type")).toString() == QLatin1String("event")
            && f.value(QLatin1String("namespace")).toString() == ns
            && f.value(QLatin1String("event")).toString() == event)
            out.append(f.value(QLatin1String("argsText")).toString());
    }
    return out;
}

QJsonObject TestSyncServer::stats()
{
    return QJsonDocument::fromJson(call("GET", QStringLiteral("/__control/stats"))).object();
}

int TestSyncServer::push(const QString& ns, const QString& event, const QString& payloadText)
{
    return pushed(QStringLiteral("/__control/push"), {{QStringLiteral("namespace"), ns},
                                                      {QStringLiteral("event"), event},
                                                      {QStringLiteral("payloadText"), payloadText}});
}

int TestSyncServer::burst(const QString& ns, const QString& event, const QStringList& payloadTexts)
{
    return pushed(QStringLiteral("/__control/burst"), {{QStringLiteral("namespace"), ns},
                                                       {QStringLiteral("event"), event},
                                                       {QStringLiteral("payloadTexts"), QJsonArray::fromStringList(payloadTexts)}});
}

// Returns the "sockets" number from the reply. A failed call or a reply without that number gives
// -1, which keeps 0 as a real answer.
int TestSyncServer::pushed(const QString& route, const QJsonObject& body)
{
    bool ok = false;
    const QByteArray data = call("POST", route, body, &ok);
    return ok ? QJsonDocument::fromJson(data).object().value(QLatin1String("sockets")).toInt(-1) : -1;
}
