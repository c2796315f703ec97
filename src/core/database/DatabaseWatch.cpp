#include "core/database/DatabaseWatch.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/FollowedFile.h"
#include "core/database/SecondNames.h"
#include "core/database/LogMirror.h"
#include "core/database/OwnLocks.h"
#include "core/database/Wal.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/Wording.h"

#include <QFile>
#include <QMetaObject>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace DatabaseWatch {
namespace {

std::atomic<Halt> g_halt{Halt::None};
std::atomic_bool g_logLost{false};
std::atomic_bool g_secondNames{false};
// The log's mirror held its last commit when the log was found written over.
std::atomic_bool g_mirrorReachedTheLog{false};
// When a second name was last tried and could not be held (a moment of the
// steady clock, in ms): tried again a while after, not at every look.
std::atomic<qint64> g_secondNamesTriedAt{0};
constexpr qint64 kSecondNamesAgainMs = 2000;
std::atomic<Standing> g_last{Standing::Ours};
// The first region of the followed file's wal-index: one mapping for every
// connection of the process.
std::atomic<const void*> g_index{nullptr};
thread_local int t_elsewhere = 0;
thread_local int t_startingNewLog = 0;

// The file the watch halted on: opened again (an import refused), it stays halted.
std::mutex g_haltedOnLock;
std::optional<FileId> g_haltedOn;

void halt(Halt why, const QString& detail)
{
    Halt none = Halt::None;
    if (!g_halt.compare_exchange_strong(none, why))
        return; // the first finding stands, told once
    if (const std::optional<FollowedFile::Record> followed = FollowedFile::get()) {
        const std::lock_guard<std::mutex> held(g_haltedOnLock);
        g_haltedOn = followed->file;
    }
    dlog(QStringLiteral("❌ Nothing more is written into the database: ") + loggedReason() + QStringLiteral(": ") + detail);
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().halted(); }, Qt::QueuedConnection);
}

void markLogLost(const QString& detail)
{
    if (g_logLost.exchange(true))
        return; // told once until a new log is at the name
    dlog(QStringLiteral("⚠️ The database's log lost its name: commits wait for a new one: ") + detail);
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().logLost(); }, Qt::QueuedConnection);
}

// SQLite's error log, from whichever thread met the error. It may not call
// SQLite; it only notes what it saw. Damage is the followed file's only where
// this thread's SQLite last read or locked that file or its log: a stray
// file read meanwhile (one named like a kept copy, one chosen for import)
// stops nothing.
void onSqliteLog(void*, int code, const char* message)
{
    if (!sql::isDamage(code) || t_elsewhere > 0)
        return;
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    if (!followed)
        return;
    const QString said = QString::fromUtf8(message ? message : "");
    if (DatabaseVfs::lastFileOnThisThread() != followed->file) {
        dlog(QStringLiteral("Damage met in a file other than the database's: ") + said);
        return;
    }
    halt(Halt::Damaged, said);
}

// The VFS refused to open something at the followed name.
bool onRefusedOpen(DatabaseVfs::Refused what, const char* found)
{
    if (what == DatabaseVfs::Refused::File) {
        halt(Halt::Moved, QString::fromUtf8(found));
        return false;
    }
    return check() == Standing::Ours;
}

QString described(const std::string& name, const QString& what)
{
    return QFile::decodeName(QByteArray::fromStdString(name)) + what;
}

// The log's or the index's name: put back where it was lost, or what was found.
bool sideAtName(SecondNames::PutBack (*putBack)(const FollowedFile::Record&), const FollowedFile::Record& followed,
                const std::string& name)
{
    switch (putBack(followed)) {
    case SecondNames::PutBack::Done:
        return true;
    case SecondNames::PutBack::Taken:
        halt(Halt::LogReplaced, described(name, QStringLiteral(" is another file")));
        return false;
    case SecondNames::PutBack::NoSecondName:
        markLogLost(described(name, QStringLiteral(" is gone")));
        return false;
    }
    return false;
}

Standing standingNow()
{
    switch (g_halt.load()) {
    case Halt::None:
        return g_logLost ? Standing::LogLost : Standing::Ours;
    case Halt::Damaged:
        return Standing::Damaged;
    default:
        return Standing::Halted;
    }
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A second name removed meanwhile (a clean-up of the folder) is made again;
// one that could not be made is tried again a while later.
void nameAgainIfLost(const FollowedFile::Record& followed)
{
    if (g_secondNames && SecondNames::made(followed))
        return;
    const qint64 tried = g_secondNamesTriedAt.load();
    if (!g_secondNames && tried != 0 && steadyMs() - tried < kSecondNamesAgainMs)
        return;
    g_secondNames = SecondNames::make(followed);
    g_secondNamesTriedAt = g_secondNames ? 0 : steadyMs();
}

// The log was written over in place: nothing of it goes into the file, and
// no start puts it back from its second name (the same file).
void haltOnOverwrittenLog(const FollowedFile::Record& followed, const QString& detail)
{
    g_mirrorReachedTheLog = LogMirror::reachesTheLastCommit();
    halt(Halt::LogOverwritten, followed.path + detail);
    SecondNames::drop(followed);
    g_secondNames = false;
}

Standing look()
{
    if (g_halt.load() != Halt::None || g_logLost)
        return standingNow();
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    if (!followed)
        return Standing::Ours; // a connection outside the watch's life (tests, a closed file)
    const std::optional<FileId> file = FileId::of(followed->local.c_str());
    if (file != followed->file) {
        halt(Halt::Moved, followed->path + (file ? QStringLiteral(" is another file now")
                                                  : QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))));
        return standingNow();
    }
    if (!sideAtName(SecondNames::putBackLog, *followed, followed->localLog)
        || !sideAtName(SecondNames::putBackIndex, *followed, followed->localIndex))
        return standingNow();
    nameAgainIfLost(*followed);
    const int logFd = followed->logReader ? followed->logReader->fd() : -1;
    if (Wal::logAgrees(g_index.load(), logFd) == Wal::Bytes::Disagree) {
        haltOnOverwrittenLog(*followed, QStringLiteral("-wal holds bytes its index says were not written"));
        return standingNow();
    }
    return Standing::Ours;
}

// Non-zero turns the COMMIT into a ROLLBACK. Every commit of every
// connection asks, a booking's or any other write's: one refused for a halt
// is told like a refused booking.
int beforeCommit(void*)
{
    if (t_startingNewLog > 0)
        return 0;
    const Standing found = check();
    if (found == Standing::Damaged || found == Standing::Halted)
        tellRefused();
    return found == Standing::Ours ? 0 : 1;
}

} // namespace

void listenToSqlite()
{
    (void)notifier(); // made on the thread that starts the process: the window's
    LogMirror::onChange([] {
        QMetaObject::invokeMethod(&notifier(), [] { emit notifier().mirrorChanged(); }, Qt::QueuedConnection);
    });
    if (sqlite3_config(SQLITE_CONFIG_LOG, onSqliteLog, nullptr) != SQLITE_OK)
        dlog(QStringLiteral("⚠️ SQLite's error log could not be followed: damage met while running goes unnoticed"));
    DatabaseVfs::onRefusal(onRefusedOpen);
}

void follow(SQLite::Database& connection)
{
    const std::optional<FileId> file = DatabaseVfs::fileOf(connection.getHandle());
    if (!file) {
        dlog(QStringLiteral("⚠️ The database file opened can't be told for sure: it is not followed: ")
             + QString::fromStdString(connection.getFilename()));
        forget();
        return;
    }
    // The log and its index are at their names once the connection has read.
    if (!DatabaseVfs::indexOf(connection.getHandle()))
        connection.tryExec("SELECT count(*) FROM sqlite_master");
    const FollowedFile::Record followed =
        FollowedFile::of(QFile::decodeName(QByteArray::fromStdString(connection.getFilename())), *file);
    // Followed again after a new log started: leaving write-ahead logging
    // checkpointed the old log whole, so its second names hold nothing more.
    if (const std::optional<FollowedFile::Record> before = FollowedFile::get(); before && before->log != followed.log)
        SecondNames::drop(*before);
    FollowedFile::set(followed);
    g_index = DatabaseVfs::indexOf(connection.getHandle());
    LogMirror::follow(followed, DatabaseVfs::descriptorOf(connection.getHandle()), g_index.load());
    {
        const std::lock_guard<std::mutex> held(g_haltedOnLock);
        if (g_haltedOn != followed.file) {
            g_halt = Halt::None;
            g_haltedOn.reset();
        }
    }
    g_logLost = false;
    g_secondNames = SecondNames::make(followed);
    g_secondNamesTriedAt = g_secondNames ? 0 : steadyMs();
    if (!g_secondNames)
        dlog(QStringLiteral("⚠️ No second name is held for the database's log: a log that loses its name is "
                            "checkpointed into the file"));
    g_last = standingNow();
}

void forget()
{
    LogMirror::release(false);
    FollowedFile::clear();
    g_index = nullptr;
    g_logLost = false;
    g_secondNames = false;
    g_secondNamesTriedAt = 0;
}

void checkCommits(SQLite::Database& connection)
{
    sqlite3_commit_hook(connection.getHandle(), beforeCommit, nullptr);
}

Standing check()
{
    const Standing found = look();
    g_last = found;
    return found;
}

Standing checkWithLocks()
{
    const Standing found = check();
    if (found != Standing::Ours)
        return found;
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    if (!followed || !followed->index || !g_index.load())
        return found;
    if (OwnLocks::of(followed->file, *followed->index) != OwnLocks::Standing::Lost)
        return found;
    halt(Halt::LocksLost, followed->path + QStringLiteral(": none of SQLite's locks on it or its index is the process's"));
    g_last = standingNow();
    return g_last;
}

Standing lastFound()
{
    return g_last.load();
}

Halt halted()
{
    return g_halt.load();
}

bool hasSecondNames()
{
    return g_secondNames.load();
}

bool mirrorReachesTheLog()
{
    return g_halt.load() == Halt::LogOverwritten && g_mirrorReachedTheLog.load();
}

bool mayFoldTheLog()
{
    if (g_halt.load() == Halt::LogOverwritten)
        return false;
    const std::optional<Wal::IndexHeader> h = Wal::readIndex(g_index.load());
    if (!h || LogMirror::logAgreesAfter(h->backfilled))
        return true;
    if (const std::optional<FollowedFile::Record> followed = FollowedFile::get())
        haltOnOverwrittenLog(*followed, QStringLiteral("-wal holds frames its mirror does not"));
    return false;
}

std::optional<MirrorOff> mirrorOff()
{
    const std::optional<LogMirror::Off> off = LogMirror::off();
    if (!off)
        return std::nullopt;
    return MirrorOff{off->why, off->folder};
}

void tellRefused()
{
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().refused(); }, Qt::QueuedConnection);
}

void haltOnReplacedLog(const QString& detail)
{
    halt(Halt::LogReplaced, detail);
}

QString reason()
{
    switch (g_halt.load()) {
    case Halt::None:
        return g_logLost ? Wording::text("database_refused_log_lost") : QString();
    case Halt::Damaged:
        return Wording::text("database_refused_damaged");
    case Halt::Moved:
        return Wording::text("database_refused_moved");
    case Halt::LogReplaced:
        return Wording::text("database_refused_log_replaced");
    case Halt::LogOverwritten:
        return Wording::text(g_mirrorReachedTheLog ? "database_refused_log_overwritten_kept"
                                                : "database_refused_log_overwritten");
    case Halt::LocksLost:
        return Wording::text("database_refused_locks_lost");
    }
    return {};
}

QString loggedReason()
{
    switch (g_halt.load()) {
    case Halt::None:
        return g_logLost ? QStringLiteral("the database's log lost its name") : QString();
    case Halt::Damaged:
        return QStringLiteral("the database file is damaged");
    case Halt::Moved:
        return QStringLiteral("the database file is no longer at its name (moved, removed or replaced)");
    case Halt::LogReplaced:
        return QStringLiteral("another file is at the name of the database's log or its index");
    case Halt::LogOverwritten:
        return QStringLiteral("the database's log was written over by another program");
    case Halt::LocksLost:
        return QStringLiteral("the application's locks on the database file were let go");
    }
    return {};
}

void forgetForTests()
{
    forget();
    {
        const std::lock_guard<std::mutex> held(g_haltedOnLock);
        g_haltedOn.reset();
    }
    g_halt = Halt::None;
    g_last = Standing::Ours;
}

ReadingElsewhere::ReadingElsewhere()
{
    ++t_elsewhere;
}

ReadingElsewhere::~ReadingElsewhere()
{
    --t_elsewhere;
}

StartingNewLog::StartingNewLog()
{
    ++t_startingNewLog;
    LogMirror::pause(); // the index goes with the old log
}

StartingNewLog::~StartingNewLog()
{
    --t_startingNewLog;
}

Notifier& notifier()
{
    static Notifier* const one = new Notifier(); // lives as long as the process
    return *one;
}

} // namespace DatabaseWatch
