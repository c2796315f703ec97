#include "TestEnv.h"

#include "KilledChild.h"

#include "app/Startup.h"
#include "core/Constants.h"
#include "core/database/LogAtStart.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "documents/Printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
std::unique_ptr<QTemporaryDir> g_data;
}

void TestEnv::reset()
{
    Registry::clear();
    // Every controller, built at its first lookup as the application's are.
    Startup::registerOnDemand();
    // No test reaches a real printer or a real dialog unless it asks for one.
    Printing::useNoPrinterForTests();
    Session::instance().clear();
    OfflineDB::resetForTests();
    g_dir.reset();
    g_dir = KilledChild::temporaryFolder(QStringLiteral("child"));
    QDir::setCurrent(g_dir->path());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_dir->filePath(QStringLiteral("settings")));
    qputenv("DIRUDIREVU_ASSETS", QByteArray(DIRU_ASSETS_DIR));
    // The application's own data (the log's mirror) in a folder of the
    // test's beside the shop's (a shop's folder removed leaves it): a killed
    // child's is the parent's, which opens the database after it.
    if (!KilledChild::isChild()) {
        g_data.reset();
        g_data = std::make_unique<QTemporaryDir>();
        QFile::setPermissions(g_data->path(), QFileInfo(g_dir->path()).permissions());
        qputenv("DIRUDIREVU_DATA", QFile::encodeName(g_data->path()));
    }
    // The helper programs sit beside the application, as its assets do.
    qputenv("DIRUDIREVU_HELPERS", QFile::encodeName(QFileInfo(QStringLiteral(DIRU_ASSETS_DIR)).absolutePath()));
    Constants::reload();
}

QString TestEnv::dir()
{
    return g_dir ? g_dir->path() : QString();
}

void TestEnv::freshDatabase()
{
    reset();
    OfflineDB::init();
}

void TestEnv::startAgain()
{
    OfflineDB::resetForTests();
    (void)LogAtStart::settle(OfflineDB::_getDatabasePath());
    OfflineDB::init();
}

QString TestEnv::assetsDir()
{
    return QStringLiteral(DIRU_ASSETS_DIR);
}

void TestEnv::settleLayouts()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QStringList TestEnv::selfArguments(const QStringList& testArguments)
{
    const QString file = qEnvironmentVariable("DIRU_TEST_FILE");
    return file.isEmpty() ? testArguments : QStringList{file} + testArguments;
}
