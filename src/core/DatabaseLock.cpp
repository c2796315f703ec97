#include "core/DatabaseLock.h"

#include "core/Log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace DatabaseLock {
namespace {

int g_descriptor = -1;
QString g_held;

// The database file's own lock, and the inode it is on.
int g_fileDescriptor = -1;
dev_t g_fileDevice = 0;
ino_t g_fileInode = 0;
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
    struct stat now {};
    if (::stat(path.constData(), &now) != 0)
        return Hold::Held; // no file yet: the lock file holds meanwhile
    if (g_fileDescriptor >= 0 && now.st_dev == g_fileDevice && now.st_ino == g_fileInode)
        return Hold::Held;
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};
    if (descriptor < 0 || ::fstat(descriptor, &opened) != 0) {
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
    g_fileDevice = opened.st_dev;
    g_fileInode = opened.st_ino;
    return Hold::Held;
}

} // namespace DatabaseLock
