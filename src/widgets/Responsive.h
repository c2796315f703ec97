#pragma once
#include <QSizeF>

class QWidget;

// Card grids and font sizes chosen from the size of the window that holds the
// context (the whole window, not the room beside the side menu).
namespace ResponsiveGridUtils {
int calculateCrossAxisCount(double windowWidth);
double calculateChildAspectRatio(const QSizeF& window);
int calculateCrossAxisCount(const QWidget* context);
double calculateChildAspectRatio(const QWidget* context);
} // namespace ResponsiveGridUtils

namespace ResponsiveHelper {
// A medium window: 600 <= width < 1300.
bool isTab(double windowWidth);
bool isTab(const QWidget* context);
} // namespace ResponsiveHelper

// Two font sizes fixed at their first use from the window size then.
namespace Dimensions {
int fontSizeDefault(); // 18 on a medium window, else 14
int fontSizeLarge();   // 22 on a medium window, else 16
} // namespace Dimensions
