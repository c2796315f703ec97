#include "core/database/WorkerDb.h"

#include "core/database/DatabaseWatch.h"
#include "core/database/FileStates.h"
#include "core/database/WindowConnection.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/SearchText.h"
#include "core/Sql.h"
#include "core/SqlThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <memory>

namespace WorkerDb {
namespace {

// One work and what it took from the window's thread. Made and destroyed on
// the window's thread; the worker only borrows it while it runs.
struct Job {
    std::function<void(const std::atomic_bool&)> work;
    std::function<void()> ended;
    std::string path;
    Access access = Access::Reads;
    qint64 branch = 0;
    std::atomic_bool stop{false};
    bool wrote = false; // read once the thread has finished
    std::atomic<StopReason> why{StopReason::Closing}; // set before stop
    QThread* thread = nullptr;
    sqlite3* connection = nullptr; // while the work runs on it; under g_lock
};

thread_local const Job* t_job = nullptr;

QMutex g_lock;
QList<std::shared_ptr<Job>> g_running;
void (*g_afterWrites)() = nullptr;
std::atomic<CommitHook> g_commitHook{nullptr};

// A wait for another connection's commit that a stop asked for ends at once.
int busyWait(void* job, int tries)
{
    if (static_cast<const Job*>(job)->stop)
        return 0;
    // SQLite's own schedule, shortened: a few short sleeps, then 20 ms each.
    const int sleptMs = tries < 4 ? tries * 2 : 6 + (tries - 3) * 20;
    if (sleptMs >= kCommitWaitMs)
        return 0;
    QThread::msleep(tries < 4 ? 2 : 20);
    return 1;
}

// The connection a work runs on, for a stop to interrupt; null: none now.
void runsOn(Job& job, sqlite3* connection)
{
    if (connection)
        sqlite3_busy_handler(connection, busyWait, &job);
    else if (job.connection)
        sqlite3_busy_timeout(job.connection, kCommitWaitMs); // kept for the next work, which has its own
    QMutexLocker locker(&g_lock);
    job.connection = connection;
}

// Interrupts what every asked work runs now (a statement it starts after
// the interrupt ends runs on, so it is asked again until the work ends).
void interruptStopped()
{
    QMutexLocker locker(&g_lock);
    for (const auto& job : std::as_const(g_running)) {
        if (job->stop && job->connection)
            sqlite3_interrupt(job->connection);
    }
}

std::shared_ptr<Job> forget(QThread* thread)
{
    QMutexLocker locker(&g_lock);
    for (qsizetype i = 0; i < g_running.size(); ++i) {
        if (g_running.at(i)->thread == thread)
            return g_running.takeAt(i);
    }
    return nullptr;
}

// Writing connections kept from one work to the next: making one numbers
// every table of the file, which takes milliseconds. stopAll() closes them.
constexpr int kSpareWriters = 2;
QList<std::shared_ptr<SQLite::Database>> g_spareWriters;

std::shared_ptr<SQLite::Database> spareWriter(const std::string& path)
{
    QMutexLocker locker(&g_lock);
    for (qsizetype i = 0; i < g_spareWriters.size(); ++i) {
        if (g_spareWriters.at(i)->getFilename() == path)
            return g_spareWriters.takeAt(i);
    }
    return nullptr;
}

// Kept unless the work was asked to stop (the file is closing) or left a
// transaction open.
void spareTheWriter(std::shared_ptr<SQLite::Database> connection, const Job& job)
{
    if (job.stop || !sqlite3_get_autocommit(connection->getHandle()))
        return;
    sqlite3_db_release_memory(connection->getHandle());
    QMutexLocker locker(&g_lock);
    if (g_spareWriters.size() < kSpareWriters)
        g_spareWriters.append(std::move(connection));
}

// Every connection's settings but the numbering of its commits and the
// watch's check of its commits.
void settings(SQLite::Database& connection)
{
    // Readers see the last commit before they began and never block the
    // writer; FULL syncs the log at every commit, so a booking survives a
    // power cut. The log is cut back to this size once a checkpoint empties it.
    connection.exec("PRAGMA journal_mode = WAL");
    connection.exec("PRAGMA synchronous = FULL");
    connection.exec("PRAGMA journal_size_limit = 67108864");
    connection.exec("PRAGMA foreign_keys = OFF");
    // Checkpoints are the application's (Checkpoints), asked of the watch first.
    connection.exec("PRAGMA wal_autocheckpoint = 0");
    connection.setBusyTimeout(kCommitWaitMs); // a work's connection waits through busyWait instead
    SearchText::registerOn(connection.getHandle());
}

std::shared_ptr<SQLite::Database> open(const Job& job)
{
    if (job.access == Access::Writes) {
        if (auto kept = spareWriter(job.path))
            return kept;
    }
    auto connection = std::make_shared<SQLite::Database>(job.path.c_str(), SQLite::OPEN_READWRITE, kCommitWaitMs);
    if (job.access == Access::Writes) {
        configure(*connection);
    } else {
        settings(*connection);
        connection->exec("PRAGMA query_only = 1");
        DatabaseWatch::checkCommits(*connection);
    }
    return connection;
}

void run(Job& job)
{
    t_job = &job;
    Session::takeBranchOnThisThread(job.branch);
    try {
        std::shared_ptr<SQLite::Database> connection = open(job);
        const sqlite3_int64 changesBefore = sqlite3_total_changes64(connection->getHandle());
        sql::useOnThisThread(connection.get());
        runsOn(job, connection->getHandle());
        try {
            job.work(job.stop);
        } catch (const std::exception& e) {
            dlog(QStringLiteral("❌ Background work failed: ") + sql::describe(e));
        }
        runsOn(job, nullptr);
        job.wrote = sqlite3_total_changes64(connection->getHandle()) > changesBefore;
        sql::forgetStatements();
        sql::useOnThisThread(nullptr);
        if (job.access == Access::Writes)
            spareTheWriter(std::move(connection), job);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Background work could not open the database: ") + sql::describe(e));
    }
    Session::takeBranchOnThisThread(std::nullopt);
    t_job = nullptr;
}

} // namespace

void configure(SQLite::Database& connection)
{
    settings(connection);
    // Before the watch's check: making the numbering commits nothing into the file,
    // and a file the watch halted on is still numbered.
    try {
        FileStates::number(connection);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("⚠️ The database's commits are not numbered on this connection: ") + sql::describe(e));
    }
    // Its commits stop with the watch's finding (damage, the file moved).
    DatabaseWatch::checkCommits(connection);
    if (const CommitHook hook = g_commitHook.load())
        sqlite3_wal_hook(connection.getHandle(), hook, nullptr);
}

bool start(std::function<void(const std::atomic_bool& stop)> work, std::function<void()> ended, Access access)
{
    if (!WindowConnection::isOpen())
        return false;
    const DatabaseWatch::Standing names = DatabaseWatch::check();
    if (names != DatabaseWatch::Standing::Ours && names != DatabaseWatch::Standing::Damaged)
        return false;
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->ended = std::move(ended);
    job->path = WindowConnection::handle().getFilename();
    job->access = access;
    job->branch = Session::instance().branchId();
    Job* borrowed = job.get();
    job->thread = QThread::create([borrowed] { run(*borrowed); });
    {
        QMutexLocker locker(&g_lock);
        g_running.append(job);
    }
    // A work still running at exit ends before the statics it uses go.
    static const bool stopsAtExit = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { stopAll(); });
        return true;
    }();
    Q_UNUSED(stopsAtExit);
    QThread* thread = job->thread;
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        thread->deleteLater();
        const std::shared_ptr<Job> done = forget(thread);
        if (done && done->wrote && g_afterWrites)
            g_afterWrites();
        if (done && done->ended)
            done->ended();
    });
    thread->start();
    return true;
}

bool stopAllWithin(StopReason why, int waitMs)
{
    QList<std::shared_ptr<Job>> running;
    {
        QMutexLocker locker(&g_lock);
        running = g_running;
        for (const auto& job : std::as_const(running)) {
            if (!job->stop)
                job->why = why;
            job->stop = true;
        }
    }
    const QDeadlineTimer deadline(waitMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(waitMs));
    bool ended = true;
    for (const auto& job : std::as_const(running)) {
        for (;;) {
            interruptStopped();
            if (job->thread->wait(5))
                break;
            if (deadline.hasExpired()) {
                ended = false;
                break;
            }
        }
        if (!ended)
            break;
    }
    // The kept ones are used by no work now: closed.
    QList<std::shared_ptr<SQLite::Database>> kept;
    {
        QMutexLocker locker(&g_lock);
        kept.swap(g_spareWriters);
    }
    return ended;
}

void stopAll(StopReason why)
{
    (void)stopAllWithin(why, -1);
}

void afterWrites(void (*call)())
{
    g_afterWrites = call;
}

void followCommits(CommitHook hook)
{
    g_commitHook = hook;
}

StopReason stopReason()
{
    return t_job ? t_job->why.load() : StopReason::Closing;
}

} // namespace WorkerDb
