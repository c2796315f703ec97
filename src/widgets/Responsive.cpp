/*
 * Chooses grid columns, cell proportions and font sizes from a window's size. The widget overloads
 * find that size and hand it to the numeric ones, which hold the thresholds. Without a context the
 * size comes from the active window, else the first visible top-level widget, else the primary
 * screen, else 1024 x 768.
 */
#include "widgets/Responsive.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QSizeF windowSize(const QWidget* context)
{
    if (context)
        return context->window()->size();
    if (QWidget* active = QApplication::activeWindow())
        return active->size();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return w->size();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QSizeF(screen->availableGeometry().size()) : QSizeF(1024, 768);
}

bool tabAtFirstUse()
{
    // Set by whichever font function is called first, so both sizes keep agreeing after the window
    // is resized.
    static const bool tab = ResponsiveHelper::isTab(nullptr);
    return tab;
}

} // namespace

namespace ResponsiveGridUtils {

int calculateCrossAxisCount(double w)
{
    if (w >= 2560)
        return 5;
    if (w >= 1920)
        return 4;
    if (w >= 1440)
        return 3;
    if (w >= 1024)
        return 2;
    return 1;
}

double calculateChildAspectRatio(const QSizeF& window)
{
    const int n = calculateCrossAxisCount(window.width());
    // At 1440 x 900 there are 3 columns: (1440 - (2 * 16 + 48)) / 3 = 453.3 wide, 270 high, a
    // ratio of about 1.68.
    const double cellWidth = (window.width() - ((n - 1) * 16 + 48)) / n;
    const double cellHeight = std::clamp(window.height() * 0.3, 220.0, 300.0);
    return cellWidth / cellHeight;
}

int calculateCrossAxisCount(const QWidget* context)
{
    return calculateCrossAxisCount(windowSize(context).width());
}

double calculateChildAspectRatio(const QWidget* context)
{
    return calculateChildAspectRatio(windowSize(context));
}

} // namespace ResponsiveGridUtils

namespace ResponsiveHelper {
bool isTab(double w)
{
    return w >= 600 && w < 1300;
}
bool isTab(const QWidget* context)
{
    return isTab(windowSize(context).width());
}
} // namespace ResponsiveHelper

namespace Dimensions {
int fontSizeDefault()
{
    return tabAtFirstUse() ? 18 : 14;
}
int fontSizeLarge()
{
    return tabAtFirstUse() ? 22 : 16;
}
} // namespace Dimensions
