#include "core/database/MovedFile.h"

#include "core/database/Checkpoints.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FollowedFile.h"
#include "core/database/SecondNames.h"
#include "core/database/KeptFrom.h"
#include "core/database/LogMirror.h"
#include "core/database/WholeCopy.h"
#include "core/database/WindowConnection.h"
#include "core/database/WorkerDb.h"
#include "core/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace MovedFile {
namespace {

// A whole copy's name: the database's, this, its time, ".db".
constexpr QLatin1String kCopyInfix(".recovered-");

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

// A Trash folder of the desktop's (the user's own, or a volume's
// ".Trash/<uid>" and ".Trash-<uid>"): what a file manager's delete moves a
// file into, until the Trash is emptied.
bool inTrash(const QString& path)
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/");
    const QString canonicalHome = QFileInfo(home).canonicalFilePath() + QLatin1Char('/');
    if (path.startsWith(home) || (canonicalHome.size() > 1 && path.startsWith(canonicalHome)))
        return true;
    static const QRegularExpression volume(QStringLiteral("/\\.Trash(-\\d+|/\\d+)/files/"));
    return volume.match(path).hasMatch();
}

// Beside the database when its folder is still there, else in the user's
// documents; named for what it is, and ending as a database file, so that
// Restore Backup offers it.
QString copyName(const QString& path)
{
    QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable()) {
        const QStringList away = foldersAway();
        folder = !away.first().isEmpty() && QDir().mkpath(away.first()) ? away.first() : away.last();
    }
    const QString stamped = QDir(folder).filePath(QFileInfo(path).fileName() + kCopyInfix
                                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = stamped + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(WholeCopy::partOf(name)); ++n)
        name = stamped + QLatin1Char('-') + QString::number(n) + QStringLiteral(".db");
    return name;
}

} // namespace

std::optional<Kept> keep(const Progress& progress)
{
    const std::lock_guard<std::mutex> held(g_lock);
    const std::optional<FollowedFile::Record> followed = FollowedFile::get();
    const DatabaseWatch::Standing names = DatabaseWatch::check();
    const DatabaseWatch::Halt halt = DatabaseWatch::halted();
    const bool somethingToKeep = names == DatabaseWatch::Standing::LogLost
        || (names == DatabaseWatch::Standing::Halted && halt != DatabaseWatch::Halt::LogOverwritten
            && halt != DatabaseWatch::Halt::LocksLost);
    if (!somethingToKeep || !WindowConnection::isOpen() || !followed)
        return g_kept;
    // A log that lost its name is in its mirror whole: the next start puts it back.
    if (names == DatabaseWatch::Standing::LogLost && LogMirror::reachesTheLastCommit())
        return g_kept;
    if (g_keptFor == followed->file)
        return g_kept;
    WorkerDb::stopAll(WorkerDb::StopReason::FileMoved);
    SQLite::Database& connection = WindowConnection::handle();
    Kept kept;
    kept.path = followed->path;
    const int descriptor = DatabaseVfs::descriptorOf(connection.getHandle());
    const QString now = descriptor >= 0 ? nameNow(descriptor) : QString();
    if (!now.isEmpty() && Checkpoints::whole(connection.getHandle())) {
        kept.movedTo = now;
        kept.inTrash = inTrash(now);
    }
    if (kept.movedTo.isEmpty() || kept.inTrash) {
        const QString target = copyName(followed->path);
        const auto keptFrom = [path = followed->path](SQLite::Database& copy) { (void)KeptFrom::write(copy, path); };
        if (const Outcome copied = WholeCopy::write(connection, target, progress, nullptr, keptFrom))
            kept.copy = target;
        else
            kept.failure = copied.error();
    }
    if (!kept.bookingsKept()) {
        dlog(QStringLiteral("❌ The saved bookings could not be kept: ") + kept.failure);
        return kept;
    }
    // Nothing of this run's log is left at a name the file no longer has,
    // for a start to read into a file put there.
    if (DatabaseWatch::halted() == DatabaseWatch::Halt::Moved)
        SecondNames::dropAll(*followed);
    dlog(QStringLiteral("Kept every saved booking of the database in ") + (kept.copy.isEmpty() ? kept.movedTo : kept.copy));
    g_kept = kept;
    g_keptFor = followed->file;
    return kept;
}

std::optional<Kept> lastKept()
{
    const std::lock_guard<std::mutex> held(g_lock);
    return g_kept;
}

QStringList foldersAway()
{
    return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()};
}

bool isCopyName(const QString& databasePath, const QString& fileName)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?\\.db$"));
    const QString prefix = QFileInfo(databasePath).fileName() + kCopyInfix;
    return fileName.startsWith(prefix) && stamp.match(fileName.mid(prefix.size())).hasMatch();
}

void forgetForTests()
{
    const std::lock_guard<std::mutex> held(g_lock);
    g_kept.reset();
    g_keptFor.reset();
}

} // namespace MovedFile
