#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DirudirEVU"));
    QCoreApplication::setApplicationName(QStringLiteral("dirudirevu"));
    // A second copy on a database file that a running copy holds ends here.
    if (!Startup::run())
        return 1;
    return app.exec();
}
