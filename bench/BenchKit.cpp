/*
 * Opens a shop in a folder of its own for a benchmark to work on, and measures time, memory and
 * event-loop stalls. Shop silences the log, hands its temporary folder to openShop() and signs a
 * user in when asked; the environment and the working folder it sets hold for the whole process.
 * The stall figures come from a 1 ms timer on the calling thread: while work holds that thread no
 * tick fires, so the gap between two ticks shows how long it was held.
 */
#include "BenchKit.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "app/Startup.h"
#include "core/Constants.h"
#include "core/database/OfflineDB.h"
#include "core/Session.h"
#include "core/Sql.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace BenchKit {

void headless()
{
    // Qt reads the variable when the application object is made, so a later call comes too late;
    // an empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void quiet()
{
    // The rules keep debug lines from being formatted inside the measured work.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\nqt.qpa.*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

Shop::Shop(User user)
{
    // Comes first, so that opening the database is silent too.
    quiet();
    openShop(m_dir.path());
    if (user == User::SignedIn)
        signIn();
}

void openShop(const QString& dir)
{
    QDir().mkpath(dir);
    QDir::setCurrent(dir);
    // The application's own data (the log's copy) stays with the bench's shop.
    qputenv("DIRUDIREVU_DATA", QFile::encodeName(QDir(dir).filePath(QStringLiteral("bench-appdata"))));
    // Runs once the folder and the variable are set, so that the opening finds both.
    OfflineDB::init();
    Startup::registerOnDemand();
}

Shop::~Shop()
{
    // m_dir is destroyed after this body, so the folder still exists while the database closes.
    OfflineDB::close();
}

void signIn(const QString& role)
{
    SessionUser user;
    user.id = 1;
    user.branchId = 1;
    user.role = role;
    Session::instance().setCurrent(user);
}

void pointAtServer(quint16 port)
{
    qputenv("DIRUDIREVU_SERVER_SCHEME", "http");
    qputenv("DIRUDIREVU_SERVER_HOST", "127.0.0.1");
    qputenv("DIRUDIREVU_SERVER_PORT", QByteArray::number(port));
    // Comes last, when all three variables hold their new values.
    Constants::reload();
}

double plain(const char* statement, const QStringList& texts, int* rows)
{
    SQLite::Statement st(sql::db(), statement);
    for (int i = 0; i < texts.size(); ++i)
        st.bind(i + 1, texts.at(i).toStdString());
    double first = 0;
    for (int row = 0; st.executeStep(); ++row) {
        if (row == 0)
            first = st.getColumn(0).getDouble();
        // Fetching each value as text is part of the cost to compare with; stepping alone would
        // leave it out.
        for (int c = 0; c < st.getColumnCount(); ++c)
            (void)st.getColumn(c).getText();
        // Added to, never reset: the caller starts the count at 0.
        if (rows)
            ++*rows;
    }
    return first;
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return ms(t);
}

double msEach(int n, const std::function<void(int)>& work)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        work(i);
    // n must be at least 1, as the total is divided by it.
    return ms(t) / n;
}

double median(QList<double> v)
{
    // v is a copy, so the caller's list keeps its order. An even count gives the upper middle
    // value: 1, 2, 3, 4 gives 3.
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void printBooking(const char* what, double bookedMs, double plainMs)
{
    std::printf("%s: %.2f ms\n", what, bookedMs);
    std::printf("plain SQLite, same rows, one transaction: %.2f ms\n", plainMs);
    std::printf("ratio: %.2fx (aim: at most 3x)\n", bookedMs / plainMs);
}

double longestHold(const std::function<void()>& work, const std::function<bool()>& settled, int maxMs)
{
    QElapsedTimer since;
    QElapsedTimer total;
    double longest = 0;
    // Declared after the variables its slot refers to, so it is destroyed before them.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, ms(since));
        since.restart();
    });
    tick.start();
    since.start();
    work(); // runs on the window's thread: the gap it makes is counted when the next tick fires
    total.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (!settled() && total.elapsed() < maxMs);
    return longest;
}

Hold measure(const std::function<void()>& work, int settleMs)
{
    constexpr double kBusyGapMs = 5; // a wider gap is work on the window's thread
    Hold h;
    QElapsedTimer since;
    QElapsedTimer total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = ms(since);
        h.longest = std::max(h.longest, gap);
        // If work() takes 40 ms and a 12 ms job it queued ends at 90 ms, call and longest are
        // about 40 and settled about 90.
        if (gap > kBusyGapMs)
            h.settled = ms(total);
        since.restart();
    });
    tick.start();
    total.start();
    since.start();
    work();
    h.call = ms(total);
    h.settled = std::max(h.settled, h.call);
    h.longest = std::max(h.longest, ms(since)); // a long call may leave no time to settle
    // Turned after the work too, so that the gap a long work made is counted.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return h;
}

void turnFor(int msecs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < msecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void waitShown(QWidget* w)
{
    QElapsedTimer t;
    t.start();
    // A widget has no window handle until its native window is made, hence the null check first.
    while ((!w->windowHandle() || !w->windowHandle()->isExposed()) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

int printBareWindow(const QElapsedTimer& sinceMain, const char* key)
{
    QWidget w;
    w.resize(1280, 800);
    w.show();
    waitShown(&w);
    if (key)
        std::printf("%s ", key);
    std::printf("%.2f %ld\n", ms(sinceMain), rssKb());
    return 0;
}

void printRow(const char* what, double ours, double plain, const char* unit, const char* aim)
{
    std::printf("%-52s %9.1f %s %9.1f %s %7.2fx   %s\n", what, ours, unit, plain, unit, ours / plain, aim);
}

long rssKb(const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // The colon keeps a field from matching a longer name. "VmRSS:   12345 kB" is cut to
        // "12345 kB", then to 12345; a missing file or field gives -1.
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void resetPeak()
{
    // Writing 5 here asks the Linux kernel to reset the peak; where the file can't be opened the
    // old peak stays.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace BenchKit
