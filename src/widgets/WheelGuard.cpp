/*
 * Puts one event filter on the application, which sees an event before its widget does, and holds
 * the wheel back from combo and spin boxes without the focus.
 */
#include "widgets/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace WheelGuard {
namespace {

QWidget* guarded(QObject* watched)
{
    if (qobject_cast<QComboBox*>(watched) || qobject_cast<QAbstractSpinBox*>(watched))
        return static_cast<QWidget*>(watched);
    return nullptr;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Wheel && type != QEvent::Polish)
            return false;
        QWidget* w = guarded(watched);
        if (!w)
            return false;
        // Polish comes before a widget is first shown, early enough to change its policy.
        // StrongFocus still allows Tab and click but not the wheel; other policies stay as set.
        if (type == QEvent::Polish) {
            if (w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (w->hasFocus())
            return false;
        // Held back from the box but left unaccepted: Qt hands it on to the parents.
        event->ignore();
        return true;
    }
};

} // namespace

void install(QApplication& app)
{
    const QString name = QStringLiteral("wheelGuard");
    // The named child marks the filter as installed, so a second call cannot stack another.
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace WheelGuard
