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

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    return databasePath + QStringLiteral(".lock");
}

Hold hold(const QString& databasePath, QString* why)
{
    const QString path = lockPath(databasePath);
    if (g_descriptor >= 0 && g_held == path)
        return Hold::Held;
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
    return Hold::Held;
}

} // namespace DatabaseLock
