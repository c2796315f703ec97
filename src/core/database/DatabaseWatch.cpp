#include "core/database/DatabaseWatch.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/SideFiles.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/Wording.h"

#include <QFile>
#include <QMetaObject>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace DatabaseWatch {
namespace {

std::atomic<Halt> g_halt{Halt::None};
std::atomic_bool g_logAway{false};
thread_local int t_elsewhere = 0;
thread_local int t_startingNewLog = 0;

// The followed file, read by the commit hooks and SQLite's error log of
// every thread: made once and never destroyed, so a connection closed during
// the process's exit still finds it.
struct Watched {
    std::mutex lock;
    std::optional<Followed> followed;
    std::string localPath;
    std::string localLog;
    std::string localIndex;
    // The file the watch halted on: opened again (an import refused), it stays halted.
    std::optional<FileId> haltedOn;
};

Watched& watched()
{
    static Watched* const one = new Watched();
    return *one;
}

bool following()
{
    const std::lock_guard<std::mutex> held(watched().lock);
    return watched().followed.has_value();
}

void halt(Halt why, const QString& detail)
{
    Halt none = Halt::None;
    if (!g_halt.compare_exchange_strong(none, why))
        return; // the first finding stands, told once
    {
        const std::lock_guard<std::mutex> held(watched().lock);
        if (watched().followed)
            watched().haltedOn = watched().followed->file;
    }
    dlog(QStringLiteral("❌ Nothing more is written into the database: ") + loggedReason() + QStringLiteral(": ") + detail);
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().halted(); }, Qt::QueuedConnection);
}

void markLogAway(const QString& detail)
{
    if (g_logAway.exchange(true))
        return; // told once until a new log is at the name
    dlog(QStringLiteral("⚠️ The database's log is no longer at its name: commits wait for a new one: ") + detail);
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().logAway(); }, Qt::QueuedConnection);
}

// SQLite's error log, from whichever thread met the error. It may not call
// SQLite; it only notes what it saw.
void onSqliteLog(void*, int code, const char* message)
{
    if (!sql::isDamage(code) || t_elsewhere > 0 || !following())
        return;
    halt(Halt::Damaged, QString::fromUtf8(message ? message : ""));
}

// The VFS refused to open something at the followed name: another file is
// there, or a log that is not the window's connection's.
void onRefusedOpen(DatabaseVfs::Refused what, const char* found)
{
    if (what == DatabaseVfs::Refused::Log)
        markLogAway(QString::fromUtf8(found));
    else
        halt(Halt::Moved, QString::fromUtf8(found));
}

enum class AtName { Ours, FileAway, LogAway };

// The file at the name is still the one followed (same device and inode, so
// still linked there), and so are the log and its index beside it. Anything
// that can't be confirmed counts as away.
AtName atName(QString* detail)
{
    const std::lock_guard<std::mutex> held(watched().lock);
    const std::optional<Followed>& followed = watched().followed;
    if (!followed)
        return AtName::Ours; // a connection outside the watch's life (tests, a closed file)
    const std::optional<FileId> now = FileId::of(watched().localPath.c_str());
    if (!now) {
        *detail = followed->path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return AtName::FileAway;
    }
    if (*now != followed->file) {
        *detail = followed->path + QStringLiteral(" is another file now");
        return AtName::FileAway;
    }
    const std::pair<const std::string*, const std::optional<FileId>*> sides[] = {
        {&watched().localLog, &followed->log}, {&watched().localIndex, &followed->index}};
    for (const auto& [name, id] : sides) {
        if (*id && FileId::of(name->c_str()) != *id) {
            *detail = QFile::decodeName(QByteArray::fromStdString(*name)) + QStringLiteral(" is gone or another file");
            return AtName::LogAway;
        }
    }
    return AtName::Ours;
}

// Non-zero turns the COMMIT into a ROLLBACK.
int beforeCommit(void*)
{
    if (t_startingNewLog > 0)
        return 0;
    if (refusingCommits())
        return 1;
    return confirm() ? 0 : 1;
}

} // namespace

void listenToSqlite()
{
    (void)notifier(); // made on the thread that starts the process: the window's
    if (sqlite3_config(SQLITE_CONFIG_LOG, onSqliteLog, nullptr) != SQLITE_OK)
        dlog(QStringLiteral("⚠️ SQLite's error log could not be followed: damage met while running goes unnoticed"));
}

void follow(SQLite::Database& connection)
{
    const std::string name = connection.getFilename();
    const std::optional<FileId> file = DatabaseVfs::fileOf(connection.getHandle());
    if (!file) {
        forget();
        return;
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(name));
    const Followed now{path, *file, FileId::of(SideFiles::logOf(path)), FileId::of(SideFiles::indexOf(path))};
    {
        const std::lock_guard<std::mutex> held(watched().lock);
        watched().followed = now;
        watched().localPath = name;
        watched().localLog = QFile::encodeName(SideFiles::logOf(path)).toStdString();
        watched().localIndex = QFile::encodeName(SideFiles::indexOf(path)).toStdString();
        if (watched().haltedOn != now.file) {
            g_halt = Halt::None;
            watched().haltedOn.reset();
        }
    }
    g_logAway = false;
    DatabaseVfs::admitOnly(name, *file, now.log, onRefusedOpen);
}

void forget()
{
    DatabaseVfs::admitOnly({}, {}, std::nullopt, nullptr);
    const std::lock_guard<std::mutex> held(watched().lock);
    watched().followed.reset();
    watched().localPath.clear();
    watched().localLog.clear();
    watched().localIndex.clear();
    g_logAway = false;
}

void checkCommits(SQLite::Database& connection)
{
    sqlite3_commit_hook(connection.getHandle(), beforeCommit, nullptr);
}

bool confirm()
{
    QString detail;
    switch (atName(&detail)) {
    case AtName::Ours:
        return true;
    case AtName::FileAway:
        halt(Halt::Moved, detail);
        return false;
    case AtName::LogAway:
        markLogAway(detail);
        return false;
    }
    return false;
}

bool logAway()
{
    return g_logAway.load();
}

bool refusingCommits()
{
    return g_halt.load() != Halt::None || g_logAway.load();
}

bool nameLost()
{
    const Halt halt = g_halt.load();
    return halt == Halt::Moved || halt == Halt::LogReplaced || g_logAway.load();
}

void haltOnReplacedLog(const QString& detail)
{
    halt(Halt::LogReplaced, detail);
}

std::optional<Followed> followed()
{
    const std::lock_guard<std::mutex> held(watched().lock);
    return watched().followed;
}

Halt halted()
{
    return g_halt.load();
}

QString reason()
{
    switch (g_halt.load()) {
    case Halt::None:
        return g_logAway ? Wording::text("database_refused_log_away") : QString();
    case Halt::Damaged:
        return Wording::text("database_refused_damaged");
    case Halt::Moved:
        return Wording::text("database_refused_moved");
    case Halt::LogReplaced:
        return Wording::text("database_refused_log_replaced");
    }
    return {};
}

QString loggedReason()
{
    switch (g_halt.load()) {
    case Halt::None:
        return g_logAway ? QStringLiteral("the database's log is no longer at its name") : QString();
    case Halt::Damaged:
        return QStringLiteral("the database file is damaged");
    case Halt::Moved:
        return QStringLiteral("the database file is no longer at its name (moved, removed or replaced)");
    case Halt::LogReplaced:
        return QStringLiteral("another file is at the name of the database's log or its index");
    }
    return {};
}

void forgetForTests()
{
    forget();
    const std::lock_guard<std::mutex> held(watched().lock);
    watched().haltedOn.reset();
    g_halt = Halt::None;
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
    DatabaseVfs::admitLog(std::nullopt);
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
