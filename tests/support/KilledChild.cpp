/*
 * Runs slots of the test's own executable in child processes, which are killed at a chosen point
 * or left to finish. startChild gives each child its command line and an environment variable with
 * the parent's folder; that the variable is set is how a process knows it is the child. The child
 * signals through a marker file in that folder: mark creates it, startUntilMarker polls for it,
 * and killAtMarker then kills the child and calls TestEnv::startAgain. A child calls enter or open
 * before its work, and mark or markAndWait once it has got far enough.
 */
#include "KilledChild.h"

#include "TestEnv.h"

#include "core/database/OfflineDB.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

namespace KilledChild {
namespace {

const char* const kDirVariable = "DIRU_CRASH_DIR";

QString marker(const QString& dir)
{
    return dir + QStringLiteral("/booked-half");
}

bool root()
{
    return ::geteuid() == 0;
}

// The other user's runtime folder, one for every such child of this run and
// removed as the run ends: a child that is killed leaves nothing of its own.
QString otherUsersRuntime()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/diru-runtime-other-XXXXXX"));
    // Tried once and remembered. On failure the empty path makes startChild drop XDG_RUNTIME_DIR
    // instead of naming a folder that the other user doesn't own.
    static const bool given =
        folder.isValid() && ::chown(QFile::encodeName(folder.path()).constData(), otherUid(), otherGid()) == 0;
    return given ? folder.path() : QString();
}

std::unique_ptr<QProcess> startChild(const QString& slot, As as)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDirVariable), TestEnv::dir());
    child->setProcessEnvironment(env);
    QStringList arguments = TestEnv::selfArguments({slot});
    QString program = QCoreApplication::applicationFilePath();
    if (as == As::OtherUser && root()) {
        // Nothing of root's home or session for the other user.
        env.insert(QStringLiteral("HOME"), QDir::tempPath());
        if (const QString runtime = otherUsersRuntime(); !runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        else
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // The process keeps its own copy of the environment, so the changes made since the first
        // call have to be set again.
        child->setProcessEnvironment(env);
        // setpriv changes the ids and then runs what follows the "--". program still names this
        // executable here, so it has to go in before it is replaced below.
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(otherUid()), QStringLiteral("--regid=%1").arg(otherGid()),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"), program}
            + arguments;
        program = QStringLiteral("setpriv");
    }
    child->start(program, arguments);
    if (!child->waitForStarted())
        return nullptr;
    return child;
}

} // namespace

unsigned otherUid()
{
    return root() ? 65534 : ::geteuid();
}

unsigned otherGid()
{
    return root() ? 65534 : ::getegid();
}

QString runToEnd(const QString& slot, As as)
{
    const std::unique_ptr<QProcess> child = startChild(slot, as);
    if (!child)
        return {};
    // A child that overruns is killed, and the output that has arrived is still returned. A child
    // that never started gives an empty string.
    if (!child->waitForFinished(60000))
        child->kill();
    return QString::fromUtf8(child->readAllStandardOutput());
}

bool endsCleanly(const QString& slot)
{
    const std::unique_ptr<QProcess> child = startChild(slot, As::ThisUser);
    if (!child || !child->waitForFinished(60000)) {
        if (child)
            child->kill();
        return false;
    }
    // The exit code means something only after a normal exit, so both are checked.
    return child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0;
}

bool isChild()
{
    return qEnvironmentVariableIsSet(kDirVariable);
}

std::unique_ptr<QProcess> startUntilMarker(const QString& slot, As as)
{
    const QString dir = TestEnv::dir();
    // A marker left by an earlier child would end the wait before this one got there.
    QFile::remove(marker(dir));
    std::unique_ptr<QProcess> child = startChild(slot, as);
    if (!child)
        return nullptr;
    const QDeadlineTimer deadline(20000);
    while (!QFile::exists(marker(dir)) && !deadline.hasExpired() && child->state() == QProcess::Running)
        QThread::msleep(20);
    // The file decides, not how the loop ended: a child may drop the marker and exit between two
    // looks.
    if (!QFile::exists(marker(dir)))
        return nullptr; // killed as it goes
    return child;
}

bool killAtMarker(const QString& slot, int afterMs)
{
    const std::unique_ptr<QProcess> child = startUntilMarker(slot);
    if (child) {
        if (afterMs > 0)
            child->waitForFinished(afterMs);
        child->kill();
        // Waits until the process is gone, so that its locks on the database are released before
        // the parent goes on.
        child->waitForFinished();
    }
    TestEnv::startAgain();
    return child != nullptr;
}

QString parentsFolder()
{
    return qEnvironmentVariable(kDirVariable);
}

std::unique_ptr<QTemporaryDir> temporaryFolder(const QString& name)
{
    const QString parent = parentsFolder();
    if (!parent.isEmpty()) {
        auto inParents = std::make_unique<QTemporaryDir>(parent + QLatin1Char('/') + name + QStringLiteral("-XXXXXX"));
        // When no folder can be made inside the parent's, the default temporary place is used
        // instead.
        if (inParents->isValid())
            return inParents;
    }
    return std::make_unique<QTemporaryDir>();
}

void enter()
{
    QDir::setCurrent(parentsFolder());
}

void open()
{
    // The folder is changed first, so that the database opened below is the parent's.
    enter();
    OfflineDB::resetForTests();
    OfflineDB::init();
}

void mark()
{
    QFile file(marker(qEnvironmentVariable(kDirVariable)));
    file.open(QIODevice::WriteOnly);
    file.close();
}

void markAndWait()
{
    mark();
    // Longer than the 20 s that startUntilMarker waits, yet it ends a child that nobody kills.
    QThread::sleep(60); // killed here
}

} // namespace KilledChild
