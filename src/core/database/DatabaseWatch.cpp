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
thread_local int t_elsewhere = 0;

// The followed file, read by the commit hooks and SQLite's error log of
// every thread: made once and never destroyed, so a connection closed during
// the process's exit still finds it.
struct Watched {
    std::mutex lock;
    std::optional<Followed> followed;
    std::string localPath;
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

// SQLite's error log, from whichever thread met the error. It may not call
// SQLite; it only notes what it saw.
void onSqliteLog(void*, int code, const char* message)
{
    if (!sql::isDamage(code) || t_elsewhere > 0 || !following())
        return;
    halt(Halt::Damaged, QString::fromUtf8(message ? message : ""));
}

// The VFS refused to open the followed name: another file is there.
void onRefusedOpen(const char* found)
{
    halt(Halt::Moved, QString::fromUtf8(found));
}

// The file at the name is still the one followed: same device and inode, so
// still linked there. Anything that can't be confirmed counts as moved.
bool stillThere(QString* detail)
{
    const std::lock_guard<std::mutex> held(watched().lock);
    const std::optional<Followed>& followed = watched().followed;
    if (!followed)
        return true; // a connection outside the watch's life (tests, a closed file)
    const std::optional<FileId> now = FileId::of(watched().localPath.c_str());
    if (!now) {
        *detail = followed->path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (*now != followed->file) {
        *detail = followed->path + QStringLiteral(" is another file now");
        return false;
    }
    return true;
}

// Non-zero turns the COMMIT into a ROLLBACK.
int beforeCommit(void*)
{
    if (g_halt.load() != Halt::None)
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
    Followed now{path, *file, FileId::of(SideFiles::logOf(path)), FileId::of(SideFiles::indexOf(path))};
    {
        const std::lock_guard<std::mutex> held(watched().lock);
        watched().followed = now;
        watched().localPath = name;
        if (watched().haltedOn != now.file) {
            g_halt = Halt::None;
            watched().haltedOn.reset();
        }
    }
    DatabaseVfs::admitOnly(name, *file, onRefusedOpen);
}

void forget()
{
    DatabaseVfs::admitOnly({}, {}, nullptr);
    const std::lock_guard<std::mutex> held(watched().lock);
    watched().followed.reset();
    watched().localPath.clear();
}

void checkCommits(SQLite::Database& connection)
{
    sqlite3_commit_hook(connection.getHandle(), beforeCommit, nullptr);
}

bool confirm()
{
    QString detail;
    if (stillThere(&detail))
        return true;
    halt(Halt::Moved, detail);
    return false;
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
        return {};
    case Halt::Damaged:
        return Wording::text("database_refused_damaged");
    case Halt::Moved:
        return Wording::text("database_refused_moved");
    }
    return {};
}

QString loggedReason()
{
    switch (g_halt.load()) {
    case Halt::None:
        return {};
    case Halt::Damaged:
        return QStringLiteral("the database file is damaged");
    case Halt::Moved:
        return QStringLiteral("the database file is no longer at its name (moved, removed or replaced)");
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

Notifier& notifier()
{
    static Notifier* const one = new Notifier(); // lives as long as the process
    return *one;
}

} // namespace DatabaseWatch
