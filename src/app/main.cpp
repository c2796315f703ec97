#include "app/Startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DirudirEVU"));
    QCoreApplication::setApplicationName(QStringLiteral("dirudirevu"));
    Startup::run();
    return app.exec();
}
