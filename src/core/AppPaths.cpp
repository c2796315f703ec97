/*
 * Finds the folders for assets and data, where an environment variable, when set, replaces the
 * default.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

QString assetsDir()
{
    if (qEnvironmentVariableIsSet("DIRUDIREVU_ASSETS"))
        return qEnvironmentVariable("DIRUDIREVU_ASSETS");
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
}

QString asset(const QString& relative)
{
    QString rel = relative;
    // A leading "assets/" is cut, so "assets/a.png" and "a.png" lead to the same file.
    if (rel.startsWith(QLatin1String("assets/")))
        rel = rel.mid(7);
    return QDir(assetsDir()).filePath(rel);
}

QString dataDir()
{
    if (qEnvironmentVariableIsSet("DIRUDIREVU_DATA"))
        return qEnvironmentVariable("DIRUDIREVU_DATA");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace AppPaths
