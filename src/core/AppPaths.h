#pragma once
#include <QString>

namespace AppPaths {
// The folder of the application's assets: $DIRUDIREVU_ASSETS when set, else
// "assets" beside the executable.
QString assetsDir();
QString asset(const QString& relative);
} // namespace AppPaths
