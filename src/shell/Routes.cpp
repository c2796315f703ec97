#include "shell/Routes.h"

#include "shell/DashboardScreen.h"
#include "users/ui/LoginScreen.h"

namespace Routes {

QWidget* makeLoginScreen()
{
    return new LoginScreen();
}

QWidget* makeDashboardScreen()
{
    return new DashboardScreen();
}

} // namespace Routes
