/*
 * Runs a cupsd of its own inside one folder and talks to it with the CUPS command-line tools. The
 * constructor points CUPS_SERVER at the socket; start() then makes the folders, writes both
 * configuration files, launches cupsd and polls until lpstat reports it running. Only then can
 * addQueue() and waitForJobs() work, as they reach the scheduler through tool(), which names the
 * socket. m_cupsd holds the process until stop() has seen it end, and m_queues the names stop()
 * has to remove.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The byte count is compared as well, so a short write counts as a failure.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// The folder is made absolute because it goes into the configuration files and CUPS_SERVER, where
// a relative path would change its meaning with the working directory.
PrivateCups::PrivateCups(const QString& dir)
    : m_dir(QDir(dir).absolutePath())
{
    qputenv("CUPS_SERVER", QFile::encodeName(socket()));
}

PrivateCups::~PrivateCups()
{
    stop();
}

QString PrivateCups::path(const QString& name) const
{
    return m_dir + QLatin1Char('/') + name;
}

// Linux allows about 108 bytes for the path of a Unix socket, so the folder given to the
// constructor must not be too deep.
QString PrivateCups::socket() const
{
    return path(QStringLiteral("socket/cups.sock"));
}

bool PrivateCups::start()
{
    m_error.clear();
    const QDir dir(m_dir);
    // mkpath() makes missing parents and succeeds on a folder that exists, so start() can run
    // again in the same place.
    for (const char* sub : {"ppd", "spool/tmp", "cache", "state", "log", "ssl", "socket"})
        if (!dir.mkpath(QString::fromLatin1(sub))) {
            m_error = QStringLiteral("could not make ") + path(QString::fromLatin1(sub));
            return false;
        }
    // Whoever reaches the socket may do anything (the policy below lets all
    // in), so it sits in a folder only this user opens.
    QFile::setPermissions(path(QStringLiteral("socket")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (geteuid() == 0) {
        // cupsd run by root runs the filters as lp: they read the spool, so
        // lp must pass through this folder and the one it sits in.
        for (const QString& folder : {m_dir, QFileInfo(m_dir).absolutePath()})
            QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ExeGroup | QFile::ExeOther);
    }
    // Every file and folder of the scheduler given here: the defaults are the
    // system's (/etc/cups, /var/spool/cups, /run/cups/printcap, ...).
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %2\n"
                                         "TempDir %3\n"
                                         "CacheDir %4\n"
                                         "StateDir %5\n"
                                         "ServerKeychain %6\n"
                                         "CreateSelfSignedCerts no\n"
                                         "Printcap %5/printcap\n"
                                         "ErrorLog %7/error_log\n"
                                         "AccessLog %7/access_log\n"
                                         "PageLog %7/page_log\n"
                                         "FileDevice Yes\n")
                              .arg(m_dir, path(QStringLiteral("spool")), path(QStringLiteral("spool/tmp")),
                                   path(QStringLiteral("cache")), path(QStringLiteral("state")),
                                   path(QStringLiteral("ssl")), path(QStringLiteral("log")));
    // The one Listen line is a socket file, so no network port is opened. The policy asks for no
    // authentication, which lets lpadmin and cancel run without a password.
    const QString conf = QStringLiteral("Listen %1\n"
                                        "Browsing No\n"
                                        "WebInterface No\n"
                                        "<Policy default>\n"
                                        "  <Limit All>\n"
                                        "    Order deny,allow\n"
                                        "  </Limit>\n"
                                        "</Policy>\n")
                             .arg(socket());
    if (!writeFile(path(QStringLiteral("cups-files.conf")), files)
        || !writeFile(path(QStringLiteral("cupsd.conf")), conf)) {
        m_error = QStringLiteral("could not write the configuration in ") + m_dir;
        return false;
    }

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    // Sent to a file, so that the output can still be read into the error text when cupsd ends
    // early.
    m_cupsd->setStandardOutputFile(path(QStringLiteral("log/cupsd.out")));
    // Runs in the child between fork and exec: cupsd gets SIGTERM when this
    // process dies without stopping it.
    m_cupsd->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // With -f cupsd stays in the foreground. Without it cupsd would fork away, and the state,
    // terminate() and kill() of this QProcess would no longer be about the scheduler.
    m_cupsd->start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"),
                                             path(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                                             path(QStringLiteral("cups-files.conf"))});
    // The wait also ends when the process has exited, so a bad configuration does not cost the
    // full 10 seconds. That is why running() is asked once more afterwards: it tells an answer
    // from an early exit.
    const bool answers = m_cupsd->waitForStarted(5000) && QTest::qWaitFor([this] {
        return m_cupsd->state() == QProcess::NotRunning || running();
    }, 10000) && running();
    if (!answers) {
        QFile out(path(QStringLiteral("log/cupsd.out")));
        out.open(QIODevice::ReadOnly);
        // Put together before stop(), which destroys the process that errorString() is read from.
        m_error = QStringLiteral("cupsd did not start (%1): %2 %3")
                      .arg(m_cupsd->errorString(), QString::fromUtf8(out.readAll()).trimmed(), logTail());
        stop();
        return false;
    }
    return true;
}

ToolRun PrivateCups::tool(const QString& program, QStringList args) const
{
    // The second prepend lands in front: {"-p", "q"} becomes {"-h", socket, "-p", "q"}.
    args.prepend(socket());
    args.prepend(QStringLiteral("-h"));
    return ToolRun::of(program, args);
}

bool PrivateCups::running() const
{
    // The other answer, "scheduler is not running", does not contain this text.
    return tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}).out.contains(QStringLiteral("scheduler is running"));
}

bool PrivateCups::addQueue(const QString& name, const QString& ppd, const QString& file)
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it the same letter asks for encryption. The file: address is accepted because of "FileDevice
    // Yes" in cups-files.conf.
    const ToolRun added = tool(QStringLiteral("lpadmin"),
                               {QStringLiteral("-p"), name, QStringLiteral("-v"), QUrl::fromLocalFile(file).toString(),
                                QStringLiteral("-P"), ppd, QStringLiteral("-E")});
    if (!added.ok) {
        m_error = added.out.trimmed();
        return false;
    }
    m_queues << name;
    return true;
}

// A queue with no jobs yet counts as finished, so the job must be submitted before this is called.
// With ms at 0 the result is false without asking the scheduler.
bool PrivateCups::waitForJobs(const QString& queue, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const ToolRun jobs = tool(QStringLiteral("lpstat"), {QStringLiteral("-l"), QStringLiteral("-o"), queue});
        // Empty output counts only when lpstat succeeded; a failed call may print nothing too.
        if (jobs.ok && jobs.out.trimmed().isEmpty())
            return true;
        // A filter that failed stops its job (whatever the queue's error
        // policy): nothing more comes of it, and cancelled it no longer
        // stands in the way of the next job's wait.
        if (jobs.out.contains(QStringLiteral("job-completed-with-errors"))) {
            tool(QStringLiteral("cancel"), {QStringLiteral("-a"), queue});
            return false;
        }
        QTest::qWait(100);
    }
    return false;
}

QString PrivateCups::logTail() const
{
    QFile log(path(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    // A log ending in a newline splits into one extra empty entry: 100 lines give 101 entries, of
    // which mid(71) keeps 30, the last one empty.
    return lines.mid(qMax(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

QString PrivateCups::report() const
{
    const ToolRun state =
        tool(QStringLiteral("lpstat"), {QStringLiteral("-p"), QStringLiteral("-l"), QStringLiteral("-o")});
    return state.out + QLatin1Char('\n') + logTail();
}

bool PrivateCups::stop()
{
    // Nothing was started, or it has already been stopped. This lets the destructor follow an
    // explicit stop().
    if (!m_cupsd)
        return true;
    if (m_cupsd->state() != QProcess::NotRunning) {
        // Removed before terminate(), as lpadmin needs a scheduler that still answers.
        for (const QString& queue : std::as_const(m_queues))
            tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
        m_cupsd->terminate();
        if (!m_cupsd->waitForFinished(10000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
    }
    m_queues.clear();
    // If cupsd outlives even the kill, the object is kept and a later stop() can try again.
    const bool ended = m_cupsd->state() == QProcess::NotRunning;
    if (!ended)
        m_error = QStringLiteral("cupsd did not end");
    else
        m_cupsd.reset();
    return ended;
}
