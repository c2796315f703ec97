#include "widgets/ReloadNotice.h"

#include "core/Controller.h"
#include "widgets/Toast.h"

#include <QWidget>

namespace ReloadNotice {

void follow(QWidget* screen, const Controller* controller)
{
    QObject::connect(controller, &Controller::reloadFailureChanged, screen, [screen](const QString& why) {
        if (!why.isEmpty() && screen->isVisible())
            ToastHelper::showErrorToast(why, screen);
    });
}

} // namespace ReloadNotice
