#include "core/database/DatabaseLock.h"

#include "core/database/FileId.h"
#include "core/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace DatabaseLock {
namespace {

int g_descriptor = -1;
QString g_held;

// The database file's own lock, and the file it is on.
int g_fileDescriptor = -1;
std::optional<FileId> g_lockedFile;
// Descriptors of a database file that a connection may have open: never closed.
std::vector<int> g_kept;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The path with every link resolved, the file's own when it exists, else its
// folder's joined with its name.
QString realPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// Close-on-exec: a helper program started later must not keep the lock after
// the application ends.
int openLockFile(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS))
        return descriptor;
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

QString lockPath(const QString& databasePath)
{
    return realPath(databasePath) + QStringLiteral(".lock");
}

bool heldElsewhere(const QString& databasePath)
{
    const QString lock = lockPath(databasePath);
    if (g_descriptor >= 0 && g_held == lock)
        return false; // this process's own
    for (const QString& path : {lock, realPath(databasePath)}) {
        const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        const bool taken = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(descriptor); // a lock this asking took goes with it
        if (taken)
            return true;
    }
    return false;
}

Hold hold(const QString& databasePath, QString* why)
{
    const QString path = lockPath(databasePath);
    if (g_descriptor < 0 || g_held != path) {
        const auto unavailable = [&](int error) {
            const QString reason = path + QStringLiteral(": ") + systemReason(error);
            dlog(QStringLiteral("❌ The database's lock can't be held: ") + reason);
            if (why)
                *why = reason;
            return Hold::Unavailable;
        };
        const int descriptor = openLockFile(QFile::encodeName(path));
        if (descriptor < 0)
            return unavailable(errno);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            return error == EWOULDBLOCK ? Hold::HeldElsewhere : unavailable(error);
        }
        if (g_descriptor >= 0)
            ::close(g_descriptor);
        g_descriptor = descriptor;
        g_held = path;
    }
    return QFileInfo::exists(databasePath) ? holdFile(databasePath) : Hold::Held;
}

Hold holdFile(const QString& databasePath)
{
    // The file's lock goes with the lock file's: a process that holds no
    // lock for this file (a tool, a test) takes none.
    if (g_descriptor < 0 || g_held != lockPath(databasePath))
        return Hold::Held;
    const QByteArray path = QFile::encodeName(realPath(databasePath));
    const std::optional<FileId> now = FileId::of(path.constData());
    if (!now)
        return Hold::Held; // no file yet: the lock file holds meanwhile
    if (g_fileDescriptor >= 0 && now == g_lockedFile)
        return Hold::Held;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const std::optional<FileId> opened = FileId::ofDescriptor(descriptor);
    if (!opened) {
        dlog(QStringLiteral("⚠️ The database file's own lock can't be held: ") + systemReason(errno));
        if (descriptor >= 0)
            g_kept.push_back(descriptor);
        return Hold::Held; // the lock file still holds
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        g_kept.push_back(descriptor);
        if (error == EWOULDBLOCK)
            return Hold::HeldElsewhere;
        dlog(QStringLiteral("⚠️ The database file's own lock can't be held: ") + systemReason(error));
        return Hold::Held;
    }
    // The file it replaced has no connection of the process left on it.
    if (g_fileDescriptor >= 0)
        ::close(g_fileDescriptor);
    g_fileDescriptor = descriptor;
    g_lockedFile = opened;
    return Hold::Held;
}

} // namespace DatabaseLock
