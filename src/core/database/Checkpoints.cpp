#include "core/database/Checkpoints.h"

#include "core/database/BusyWaits.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/WorkerDb.h"
#include "core/Log.h"
#include "core/Sql.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace Checkpoints {
namespace {

// SQLite's own stretch: about 4 MB of pages.
constexpr int kStretchPages = 1000;
// Soon after the last commit, before a busy till's next booking (one or two
// seconds on): each checkpoint folds one booking or a few. Its sync of the
// file leaves room for commits (PacedSync), so one under way costs no wait.
constexpr int kIdleMs = 250;
// A reader held the log back: the next try, until it has ended.
constexpr int kRetryMs = 3000;

// The log's size when a checkpoint was last asked for (the commits of the
// window's connection and of works alike).
std::atomic_int g_askedAt{0};
// All on the window's thread: one checkpoint at a time, another asked for
// meanwhile follows it.
bool g_running = false;
bool g_askedMeanwhile = false;
QPointer<QTimer> g_timer;

void checkpointAside();

void checkpointIn(int ms)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!g_timer) {
        g_timer = new QTimer(app);
        g_timer->setSingleShot(true);
        QObject::connect(g_timer, &QTimer::timeout, app, checkpointAside);
    }
    g_timer->start(ms);
}

void checkpointAside()
{
    // Nothing more goes into a file that can't be trusted.
    if (DatabaseWatch::halted() != DatabaseWatch::Halt::None || !DatabaseWatch::mayFoldTheLog())
        return;
    // The checks the worker's start makes ask the names, and the log's bytes, first.
    if (g_running) {
        g_askedMeanwhile = true;
        return;
    }
    auto folded = std::make_shared<bool>(false);
    g_running = WorkerDb::start(
        [folded](const std::atomic_bool&) {
            // PASSIVE: what no reader still needs goes into the file; nobody waits.
            int logged = 0;
            int copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(sql::db().getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                     &logged, &copied);
            *folded = rc == SQLITE_OK && copied == logged;
        },
        [folded] {
            g_running = false;
            if (std::exchange(g_askedMeanwhile, false))
                checkpointIn(0);
            else if (!*folded)
                checkpointIn(kRetryMs); // a stopped one too: no file open, no try
        }); // a reader's connection; its sync of the file leaves room for the window's commits (PacedSync)
    if (!g_running)
        g_askedAt = 0;
}

// Whether the log has grown by a stretch since a checkpoint was last asked
// for: then it is asked for now, once, whichever thread committed.
bool grownAStretch(int pages)
{
    int at = g_askedAt.load();
    if (pages < at && g_askedAt.compare_exchange_strong(at, 0)) // the log started again from its beginning
        at = 0;
    return pages >= at + kStretchPages && g_askedAt.compare_exchange_strong(at, pages);
}

// After each commit of the window's connection, or of a work's on its own
// thread: the log's pages then.
int committed(void*, sqlite3* db, const char*, int pages)
{
    const bool stretched = grownAStretch(pages);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        if (stretched)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    // A work's commits are followed once it has ended (afterWrites).
    if (QThread::currentThread() == app->thread())
        checkpointIn(kIdleMs);
    if (stretched)
        QMetaObject::invokeMethod(app, checkpointAside, Qt::QueuedConnection); // not from inside the commit
    return SQLITE_OK;
}

} // namespace

void follow(SQLite::Database& connection)
{
    g_askedAt = 0;
    sqlite3_wal_hook(connection.getHandle(), committed, nullptr);
    WorkerDb::afterWrites([] { checkpointIn(kIdleMs); });
    WorkerDb::followCommits(committed);
}

bool whole(sqlite3* db, int waitMs)
{
    if (!DatabaseWatch::mayFoldTheLog())
        return false;
    int rc = SQLITE_OK;
    {
        const BusyWaits::AtMost wait(db, waitMs);
        rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        dlog(QStringLiteral("⚠️ The database's log could not be checkpointed whole into the file: ")
             + QString::fromUtf8(sqlite3_errstr(rc)));
    return rc == SQLITE_OK;
}

} // namespace Checkpoints
