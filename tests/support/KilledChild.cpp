#include "KilledChild.h"

#include "TestEnv.h"

#include "core/OfflineDB.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace KilledChild {
namespace {

const char* const kDirVariable = "DIRU_CRASH_DIR";

QString marker(const QString& dir)
{
    return dir + QStringLiteral("/booked-half");
}

} // namespace

bool isChild()
{
    return qEnvironmentVariableIsSet(kDirVariable);
}

std::unique_ptr<QProcess> startUntilMarker(const QString& slot)
{
    const QString dir = TestEnv::dir();
    QFile::remove(marker(dir));
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDirVariable), dir);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(), TestEnv::selfArguments({slot}));
    if (!child->waitForStarted())
        return nullptr;
    const QDeadlineTimer deadline(20000);
    while (!QFile::exists(marker(dir)) && !deadline.hasExpired() && child->state() == QProcess::Running)
        QThread::msleep(20);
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
        child->waitForFinished();
    }
    OfflineDB::resetForTests();
    OfflineDB::init();
    return child != nullptr;
}

void enter()
{
    QDir::setCurrent(qEnvironmentVariable(kDirVariable));
}

void open()
{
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
    QThread::sleep(60); // killed here
}

} // namespace KilledChild
