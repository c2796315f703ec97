#pragma once
#include <QString>

namespace AppPaths {
// The folder of the application's assets: $DIRUDIREVU_ASSETS when set, else
// "assets" beside the executable.
QString assetsDir();
QString asset(const QString& relative);
// The application's own data folder, away from any shop's folder:
// $DIRUDIREVU_DATA when set, else the system's place for the application's data.
QString dataDir();
} // namespace AppPaths
