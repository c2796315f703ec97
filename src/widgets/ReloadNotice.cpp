#include "widgets/ReloadNotice.h"

#include "core/Controller.h"
#include "widgets/Toast.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace ReloadNotice {
namespace {

// A screen reads its rows while it is built, before it shows: a failure kept
// then is said when the screen first shows.
class FirstShow : public QObject {
public:
    FirstShow(QWidget* screen, const Controller* controller) : QObject(screen), m_controller(controller)
    {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* screen = static_cast<QWidget*>(watched);
            if (m_controller && !m_controller->reloadFailure().isEmpty())
                ToastHelper::showErrorToast(m_controller->reloadFailure(), screen);
            screen->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<const Controller> m_controller;
};

} // namespace

void follow(QWidget* screen, const Controller* controller)
{
    QObject::connect(controller, &Controller::reloadFailureChanged, screen, [screen](const QString& why) {
        if (!why.isEmpty() && screen->isVisible())
            ToastHelper::showErrorToast(why, screen);
    });
    if (!screen->isVisible())
        new FirstShow(screen, controller);
}

} // namespace ReloadNotice
