#include "core/database/LostLog.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/OfflineDB.h"
#include "core/database/SideFiles.h"
#include "core/database/WorkerDb.h"
#include "core/Log.h"
#include "core/Sql.h"

#include <QCoreApplication>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>

namespace LostLog {
namespace {

// The window's connection was in the middle of a statement, or the log
// could not be folded yet: soon again, then less often.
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
bool anotherAt(const QString& name, const std::optional<FileId>& ours)
{
    const std::optional<FileId> now = FileId::of(name);
    return now && now != ours;
}

std::string journalMode(SQLite::Database& connection, const char* mode)
{
    return connection.execAndGet(std::string("PRAGMA journal_mode = ") + mode).getString();
}

void renewOrRetry()
{
    if (renew() != Renewed::NotNow) {
        g_retryMs = kFirstRetryMs;
        return;
    }
    QTimer::singleShot(g_retryMs, QCoreApplication::instance(), renewOrRetry);
    g_retryMs = std::min(g_retryMs * 2, kLastRetryMs);
}

} // namespace

Renewed renew()
{
    if (!DatabaseWatch::logAway())
        return Renewed::Yes;
    if (OfflineDB::state() != OfflineDB::State::Open || DatabaseWatch::halted() != DatabaseWatch::Halt::None)
        return Renewed::Halted;
    SQLite::Database& connection = OfflineDB::handle();
    sqlite3* db = connection.getHandle();
    if (statementUnderWay(db))
        return Renewed::NotNow;
    // Every worker's connection has the old log open, and reads through the
    // index the new log will replace.
    WorkerDb::stopAll(WorkerDb::StopReason::LogRenewed);
    const std::optional<DatabaseWatch::Followed> followed = DatabaseWatch::followed();
    (void)DatabaseWatch::confirm(); // the file itself moved meanwhile: halts
    if (!followed || DatabaseWatch::halted() != DatabaseWatch::Halt::None)
        return Renewed::Halted;

    // The held log into the file, through this connection's descriptors.
    const int folded = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (folded != SQLITE_OK) {
        dlog(QStringLiteral("⚠️ The database's log could not be folded into the file yet: ")
             + QString::fromUtf8(sqlite3_errstr(folded)));
        return Renewed::NotNow;
    }
    const QString log = SideFiles::logOf(followed->path);
    const QString index = SideFiles::indexOf(followed->path);
    if (anotherAt(log, followed->log) || anotherAt(index, followed->index)) {
        DatabaseWatch::haltOnReplacedLog(log + QStringLiteral(" or ") + index + QStringLiteral(" is another file"));
        return Renewed::Halted;
    }
    // Out of write-ahead logging and back: the held log closes (nothing is
    // left in it) and a new one starts at the name.
    bool started = false;
    try {
        const DatabaseWatch::StartingNewLog starting;
        started = journalMode(connection, "DELETE") == "delete" && journalMode(connection, "WAL") == "wal";
        if (started)
            (void)connection.execAndGet("SELECT count(*) FROM sqlite_master"); // opens the new log and its index
    } catch (const std::exception& e) {
        dlog(QStringLiteral("⚠️ A new database log could not be started yet: ") + sql::describe(e));
        started = false;
    }
    if (!started) {
        DatabaseVfs::admitLog(followed->log); // no log made at the name until the next try
        return Renewed::NotNow;
    }
    DatabaseWatch::follow(connection);
    dlog(QStringLiteral("🔧 The database's log had lost its name: what it held is in the file, and a new log is at ") + log);
    return Renewed::Yes;
}

void renewWhenAway()
{
    static const bool connected = [] {
        if (auto* app = QCoreApplication::instance())
            QObject::connect(&DatabaseWatch::notifier(), &DatabaseWatch::Notifier::logAway, app, renewOrRetry);
        return true;
    }();
    Q_UNUSED(connected);
}

} // namespace LostLog
