#include "shell/Startup.h"

#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "net/ApiService.h"
#include "shell/Vendaro.h"

#include <QLabel>

namespace Startup {

void registerControllers()
{
    // Each registration runs the controller's start hook at once; later areas
    // add theirs here in the shop's start-up order.
    ApiService::instance().initialize();
}

Vendaro* run()
{
    OfflineDB::init();
    registerControllers();

    auto* window = new Vendaro();
    window->setRootPage(new QWidget());
    window->show();
    window->fixToWorkArea();
    return window;
}

} // namespace Startup
