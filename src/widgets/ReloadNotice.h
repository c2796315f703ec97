#pragma once

class Controller;
class QWidget;

// A screen shows a failed re-read of its controller's rows as an error toast,
// once per new failure, while the screen is shown.
namespace ReloadNotice {
void follow(QWidget* screen, const Controller* controller);
}
