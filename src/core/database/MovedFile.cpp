#include "core/database/MovedFile.h"

#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "core/database/SideFiles.h"
#include "core/database/WorkerDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace MovedFile {
namespace {

// Pages copied in one step: the connection is held that long at most.
constexpr int kPagesPerStep = 1024;

std::mutex g_lock;
std::optional<Kept> g_kept;
std::optional<FileId> g_keptFor;

// Where the file behind descriptor is now; empty when it has no name left.
QString nameNow(int descriptor)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || st.st_nlink == 0)
        return {};
    const QString link = QStringLiteral("/proc/self/fd/") + QString::number(descriptor);
    const QString target = QFile::symLinkTarget(link);
    return target.endsWith(QStringLiteral(" (deleted)")) ? QString() : target;
}

// The whole log into the file, wherever it is now, through the connection's
// own descriptors; the log is then empty.
bool foldLog(sqlite3* db)
{
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        dlog(QStringLiteral("⚠️ The log could not be folded into the moved database file: ")
             + QString::fromUtf8(sqlite3_errstr(rc)));
    return rc == SQLITE_OK;
}

// Beside the database when its folder is still there, else in the user's
// documents; named for what it is, and ending as a database file, so that
// Restore Backup offers it.
QString copyName(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = QDir::homePath();
    }
    const QString stamped = QDir(folder).filePath(QFileInfo(path).fileName() + QStringLiteral(".recovered-")
                                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = stamped + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".part")); ++n)
        name = stamped + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    return name;
}

// A whole copy of what db holds (its file with its log), written beside the
// name it gets and renamed into place once complete.
QString copyHeld(sqlite3* db, const QString& target, const Progress& progress)
{
    const QString part = target + QStringLiteral(".part");
    QString failure;
    try {
        SQLite::Database copy(QFile::encodeName(part).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(copy.getHandle(), "main", db, "main");
        if (!backup)
            return QString::fromUtf8(sqlite3_errmsg(copy.getHandle()));
        int rc = SQLITE_OK;
        while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK) {
            if (progress)
                progress(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup), sqlite3_backup_pagecount(backup));
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            return QString::fromUtf8(sqlite3_errstr(rc));
        // One whole file, with no log beside it.
        copy.exec("PRAGMA journal_mode = DELETE");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty() && !QFile::rename(part, target))
        failure = QStringLiteral("the copy could not be named ") + target;
    if (!failure.isEmpty())
        QFile::remove(part);
    return failure;
}

// The log and index the application opened, where they still stand at the
// name: gone, so that no start reads them into a file put there.
void clearName(const DatabaseWatch::Followed& followed)
{
    const std::pair<QString, std::optional<FileId>> sides[] = {{SideFiles::logOf(followed.path), followed.log},
                                                                {SideFiles::indexOf(followed.path), followed.index}};
    for (const auto& [side, id] : sides) {
        if (id && FileId::of(side) == id && !QFile::remove(side))
            dlog(QStringLiteral("⚠️ Could not remove ") + side);
    }
}

} // namespace

std::optional<Kept> keep(const Progress& progress)
{
    const std::lock_guard<std::mutex> held(g_lock);
    const std::optional<DatabaseWatch::Followed> followed = DatabaseWatch::followed();
    if (DatabaseWatch::halted() != DatabaseWatch::Halt::Moved || OfflineDB::state() != OfflineDB::State::Open
        || !followed || g_keptFor == followed->file)
        return g_kept;
    WorkerDb::stopAll(WorkerDb::StopReason::FileMoved);
    sqlite3* db = OfflineDB::handle().getHandle();
    Kept kept;
    kept.path = followed->path;
    const int descriptor = DatabaseVfs::descriptorOf(db);
    const QString now = descriptor >= 0 ? nameNow(descriptor) : QString();
    if (!now.isEmpty() && foldLog(db)) {
        kept.movedTo = now;
    } else {
        const QString target = copyName(followed->path);
        kept.failure = copyHeld(db, target, progress);
        if (kept.bookingsKept())
            kept.copy = target;
    }
    if (kept.bookingsKept()) {
        clearName(*followed);
        dlog(QStringLiteral("Kept every saved booking of the moved database in ") + (kept.copy.isEmpty() ? kept.movedTo : kept.copy));
    } else {
        dlog(QStringLiteral("❌ The bookings of the moved database could not be kept: ") + kept.failure);
    }
    g_kept = kept;
    g_keptFor = followed->file;
    return kept;
}

void forgetForTests()
{
    const std::lock_guard<std::mutex> held(g_lock);
    g_kept.reset();
    g_keptFor.reset();
}

} // namespace MovedFile
