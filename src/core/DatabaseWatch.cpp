#include "core/DatabaseWatch.h"

#include "core/Log.h"

#include <QFile>
#include <QMetaObject>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace DatabaseWatch {
namespace {

std::atomic<Halt> g_halt{Halt::None};
thread_local int t_elsewhere = 0;

// The followed file, read by the commit hooks of every thread.
std::mutex g_fileLock;
std::string g_path; // empty: none followed
dev_t g_device = 0;
ino_t g_inode = 0;
// The file the watch halted on: opened again (an import refused), it stays halted.
bool g_haltedOnFile = false;
dev_t g_haltedDevice = 0;
ino_t g_haltedInode = 0;

bool following()
{
    const std::lock_guard<std::mutex> held(g_fileLock);
    return !g_path.empty();
}

void halt(Halt why, const QString& detail)
{
    Halt none = Halt::None;
    if (!g_halt.compare_exchange_strong(none, why))
        return; // the first finding stands, told once
    {
        const std::lock_guard<std::mutex> held(g_fileLock);
        g_haltedOnFile = !g_path.empty();
        g_haltedDevice = g_device;
        g_haltedInode = g_inode;
    }
    dlog(QStringLiteral("❌ Nothing more is written into the database: ")
         + (why == Halt::Damaged ? QStringLiteral("damage met: ") : QStringLiteral("the file moved: ")) + detail);
    QMetaObject::invokeMethod(&notifier(), [] { emit notifier().halted(); }, Qt::QueuedConnection);
}

// SQLite's error log, from whichever thread met the error. It may not call
// SQLite; it only notes what it saw.
void onSqliteLog(void*, int code, const char* message)
{
    const int primary = code & 0xff;
    if ((primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) || t_elsewhere > 0 || !following())
        return;
    halt(Halt::Damaged, QString::fromUtf8(message ? message : ""));
}

// The file at the path is still the one followed: same device and inode, so
// still linked there. Anything that can't be confirmed counts as moved.
bool stillThere(QString* detail)
{
    const std::lock_guard<std::mutex> held(g_fileLock);
    if (g_path.empty())
        return true; // a connection outside the watch's life (tests, a closed file)
    struct stat now {};
    if (::stat(g_path.c_str(), &now) != 0) {
        *detail = QString::fromStdString(g_path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (now.st_dev != g_device || now.st_ino != g_inode) {
        *detail = QString::fromStdString(g_path) + QStringLiteral(" is another file now");
        return false;
    }
    return true;
}

// Non-zero turns the COMMIT into a ROLLBACK.
int beforeCommit(void*)
{
    if (g_halt.load() != Halt::None)
        return 1;
    QString detail;
    if (!stillThere(&detail)) {
        halt(Halt::Moved, detail);
        return 1;
    }
    return 0;
}

} // namespace

void listenToSqlite()
{
    (void)notifier(); // made on the thread that starts the process: the window's
    if (sqlite3_config(SQLITE_CONFIG_LOG, onSqliteLog, nullptr) != SQLITE_OK)
        dlog(QStringLiteral("⚠️ SQLite's error log could not be followed: damage met while running goes unnoticed"));
}

void follow(const QString& path)
{
    struct stat st {};
    const QByteArray local = QFile::encodeName(path);
    const bool found = !path.isEmpty() && ::stat(local.constData(), &st) == 0;
    const std::lock_guard<std::mutex> held(g_fileLock);
    g_path = found ? local.toStdString() : std::string();
    g_device = st.st_dev;
    g_inode = st.st_ino;
    const bool haltedOnIt = g_haltedOnFile && g_haltedDevice == st.st_dev && g_haltedInode == st.st_ino;
    if (found && !haltedOnIt) {
        g_halt = Halt::None;
        g_haltedOnFile = false;
    }
}

void guard(SQLite::Database& connection)
{
    sqlite3_commit_hook(connection.getHandle(), beforeCommit, nullptr);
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
        return QStringLiteral("the database file is damaged; nothing more is written into it until a backup is restored");
    case Halt::Moved:
        return QStringLiteral("the database file was moved or removed while the application ran; nothing more is written into it");
    }
    return {};
}

void forgetForTests()
{
    const std::lock_guard<std::mutex> held(g_fileLock);
    g_path.clear();
    g_haltedOnFile = false;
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
