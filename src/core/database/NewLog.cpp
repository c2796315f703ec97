#include "core/database/NewLog.h"

#include "core/database/BusyWaits.h"
#include "core/database/Checkpoints.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/FollowedFile.h"
#include "core/database/WindowConnection.h"
#include "core/database/WorkerDb.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/Wording.h"

#include <QCoreApplication>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>

namespace NewLog {
namespace {

// Soon again, then less often.
constexpr int kFirstRetryMs = 200;
constexpr int kLastRetryMs = 5000;
int g_retryMs = kFirstRetryMs;

// Some statement of db is under way (a read not yet ended): its journal
// mode can't change now.
bool statementUnderWay(sqlite3* db)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st)) {
        if (sqlite3_stmt_busy(st))
            return true;
    }
    return !sqlite3_get_autocommit(db);
}

// Another file than the one followed at name (none there is no other).
bool anotherAt(const std::string& name, const std::optional<FileId>& ours)
{
    const std::optional<FileId> now = FileId::of(name.c_str());
    return now && now != ours;
}

// The journal mode connection is in once set to mode (each statement ended
// before the next begins).
std::string journalMode(SQLite::Database& connection, const char* mode)
{
    return connection.execAndGet(std::string("PRAGMA journal_mode = ") + mode).getString();
}

// Out of write-ahead logging and back, each waiting a moment at most: the
// old log closes (nothing is left in it) and a new one starts at the name.
bool switched(SQLite::Database& connection)
{
    const DatabaseWatch::StartingNewLog starting;
    const BusyWaits::AtMost wait(connection.getHandle(), Checkpoints::kWholeWaitMs);
    bool done = false;
    try {
        done = journalMode(connection, "DELETE") == "delete" && journalMode(connection, "WAL") == "wal";
        if (done)
            (void)connection.execAndGet("SELECT count(*) FROM sqlite_master"); // opens the new log and its index
    } catch (const std::exception& e) {
        dlog(QStringLiteral("⚠️ A new database log could not be started yet: ") + sql::describe(e));
    }
    return done;
}

void startOrRetry()
{
    if (DatabaseWatch::check() != DatabaseWatch::Standing::LogLost || start()) {
        g_retryMs = kFirstRetryMs;
        return;
    }
    QTimer::singleShot(g_retryMs, QCoreApplication::instance(), startOrRetry);
    g_retryMs = std::min(g_retryMs * 2, kLastRetryMs);
}

Failure notNow()
{
    return Failure{Wording::text("database_refused_log_lost")};
}

} // namespace

Outcome start()
{
    const DatabaseWatch::Standing names = DatabaseWatch::check();
    if (names == DatabaseWatch::Standing::Ours)
        return {};
    if (names != DatabaseWatch::Standing::LogLost || !WindowConnection::isOpen())
        return Failure{DatabaseWatch::reason()};
    SQLite::Database& connection = WindowConnection::handle();
    sqlite3* db = connection.getHandle();
    if (statementUnderWay(db) || !WorkerDb::stopAllWithin(WorkerDb::StopReason::NewLog, Checkpoints::kWholeWaitMs))
        return notNow();
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    if (!followed)
        return notNow();
    if (!Checkpoints::whole(db))
        return Failure{Wording::text("database_refused_log_held_open")};
    if (anotherAt(followed->localLog, followed->log) || anotherAt(followed->localIndex, followed->index)) {
        DatabaseWatch::haltOnReplacedLog(followed->path + QStringLiteral("-wal or -shm is another file"));
        return Failure{DatabaseWatch::reason()};
    }
    if (!switched(connection))
        return Failure{Wording::text("database_refused_log_held_open")};
    DatabaseWatch::follow(connection);
    dlog(QStringLiteral("🔧 The database's log had lost its name: what it held is in the file, and a new log is at ")
         + followed->path + QStringLiteral("-wal"));
    return {};
}

void whenLost()
{
    static const bool connected = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::logLost, app, startOrRetry);
        return true;
    }();
    Q_UNUSED(connected);
}

} // namespace NewLog
