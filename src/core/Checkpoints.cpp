#include "core/Checkpoints.h"

#include "core/Sql.h"
#include "core/WorkerDb.h"

#include <QCoreApplication>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace Checkpoints {
namespace {

// SQLite's own stretch: about 4 MB of pages.
constexpr int kStretchPages = 1000;

// The log's size when a checkpoint was last asked for (the window's thread only).
int g_askedAt = 0;

void checkpointAside()
{
    const bool started = WorkerDb::start([](const std::atomic_bool&) {
        // PASSIVE: what no reader still needs goes into the file; nobody waits.
        sqlite3_wal_checkpoint_v2(sql::db().getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    });
    if (!started)
        g_askedAt = 0;
}

int committed(void*, sqlite3* db, const char*, int pages)
{
    if (pages < g_askedAt)
        g_askedAt = 0; // the log started again from its beginning
    if (pages < g_askedAt + kStretchPages)
        return SQLITE_OK;
    g_askedAt = pages;
    if (auto* app = QCoreApplication::instance())
        QTimer::singleShot(0, app, checkpointAside); // not from inside the commit
    else
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

} // namespace

void follow(SQLite::Database& connection)
{
    g_askedAt = 0;
    sqlite3_wal_hook(connection.getHandle(), committed, nullptr);
}

} // namespace Checkpoints
