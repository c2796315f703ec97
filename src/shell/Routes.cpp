/*
 * Gives Navigation a factory for each of two routes; the arguments map goes unused, and the
 * language picker alone takes the asking widget.
 */
#include "shell/Routes.h"

#include "shell/DashboardScreen.h"
#include "shell/LanguageScreen.h"
#include "widgets/Navigation.h"

namespace Routes {

void registerPages()
{
    Navigation::addPage(Navigation::Route::Dashboard,
                        [](const QVariantMap&, QWidget*) { return new DashboardScreen(); });
    Navigation::addPage(Navigation::Route::Language,
                        [](const QVariantMap&, QWidget* from) { return new LanguageScreen(from); });
}

} // namespace Routes
