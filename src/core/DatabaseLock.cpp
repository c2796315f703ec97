#include "core/DatabaseLock.h"

#include "core/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace DatabaseLock {
namespace {

int g_descriptor = -1;
QString g_held;

} // namespace

QString lockPath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

bool hold(const QString& databasePath)
{
    const QString path = lockPath(databasePath);
    if (g_descriptor >= 0 && g_held == path)
        return true;
    // Close-on-exec: a helper program started later must not keep the lock
    // after the application ends.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        dlog(QStringLiteral("⚠️ The database's lock file could not be opened: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return false;
        dlog(QStringLiteral("⚠️ The database's lock could not be taken: ") + QString::fromLocal8Bit(std::strerror(error)));
        return true;
    }
    if (g_descriptor >= 0)
        ::close(g_descriptor);
    g_descriptor = descriptor;
    g_held = path;
    return true;
}

} // namespace DatabaseLock
