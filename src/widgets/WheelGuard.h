#pragma once

class QApplication;

// Combo boxes and spin boxes change under the mouse wheel only once the user
// has put the focus on them; otherwise the wheel goes on to the page around
// them, which scrolls. A wheel never gives them the focus.
namespace WheelGuard {
// Watches every widget of the application (once; later calls do nothing).
void install(QApplication& app);
} // namespace WheelGuard
