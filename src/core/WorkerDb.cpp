/*
 * Runs a piece of work on a new thread with its own SQLite connection to the open file. start
 * lists the thread and its stop flag in g_running, guarded by g_lock, and the thread's finished
 * signal takes them out again. stopAll raises the flags and waits, so the work has to look at its
 * flag to end early.
 */
#include "core/WorkerDb.h"

#include "core/Log.h"
#include "core/OfflineDB.h"
#include "core/SearchText.h"
#include "core/Sql.h"
#include "core/SqlThread.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>

#include <SQLiteCpp/Database.h>

#include <memory>

namespace WorkerDb {
namespace {

struct Running {
    QThread* thread = nullptr;
    // Shared by the list and the thread's function, so the flag lives until both have let go of
    // it.
    std::shared_ptr<std::atomic_bool> stop;
};

QMutex g_lock;
QList<Running> g_running;

void forget(QThread* thread)
{
    QMutexLocker locker(&g_lock);
    g_running.removeIf([thread](const Running& r) { return r.thread == thread; });
}

} // namespace

bool start(std::function<void(const std::atomic_bool& stop)> work)
{
    if (OfflineDB::state() != OfflineDB::State::Open)
        return false;
    const std::string path = OfflineDB::handle().getFilename();
    auto stop = std::make_shared<std::atomic_bool>(false);
    QThread* thread = QThread::create([path, stop, work = std::move(work)] {
        try {
            SQLite::Database connection(path, SQLite::OPEN_READWRITE, kBusyWaitMs);
            connection.exec("PRAGMA synchronous = FULL");
            connection.exec("PRAGMA foreign_keys = OFF");
            SearchText::registerOn(connection.getHandle());
            sql::useOnThisThread(&connection);
            try {
                // Caught in an inner try, so that the clean-up below also runs after work throws a
                // std::exception.
                work(*stop);
            } catch (const std::exception& e) {
                dlog(QStringLiteral("❌ Background write failed: ") + sql::describe(e));
            }
            // Both steps come before the connection closes at the end of this block: prepared
            // statements must not outlive it, and the thread's sql:: calls must not keep a pointer
            // to it.
            sql::forgetStatements();
            sql::useOnThisThread(nullptr);
        } catch (const std::exception& e) {
            dlog(QStringLiteral("❌ Background write could not open the database: ") + sql::describe(e));
        }
    });
    {
        // Listed before the thread starts; otherwise a short work could finish before its entry
        // exists.
        QMutexLocker locker(&g_lock);
        g_running.append({thread, stop});
    }
    // A write still running at exit ends before the statics it uses go.
    static const bool stopsAtExit = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { stopAll(); });
        return true;
    }();
    Q_UNUSED(stopsAtExit);
    // With the QThread object as context, this runs on the thread that object belongs to, the one
    // that called start, and not on the worker that is ending.
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        forget(thread);
        thread->deleteLater();
    });
    thread->start();
    return true;
}

void stopAll()
{
    QList<Running> running;
    {
        QMutexLocker locker(&g_lock);
        // Waiting on a copy leaves g_lock free, so start and forget are not held up meanwhile.
        running = g_running;
    }
    // Every flag is raised before the first wait, so the works wind down side by side instead of
    // one after another.
    for (const Running& r : running)
        *r.stop = true;
    for (const Running& r : running)
        r.thread->wait();
}

} // namespace WorkerDb
