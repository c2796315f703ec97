/*
 * Runs keyboard actions through one logged entry point and binds the two view keys of a page to
 * it. install() creates the shortcuts; a key press then goes through invokeAction(), which logs it
 * and calls the page's show function.
 */
#include "widgets/LoggingActionDispatcher.h"

#include "core/Log.h"

#include <QShortcut>
#include <QWidget>

#include <memory>

void LoggingActionDispatcher::invokeAction(const ShortcutAction& action, const ShortcutIntent& intent, QObject* context)
{
    // Logged before the check below, so an action with nothing to run still leaves its line.
    dlog(QStringLiteral("Action invoked: ") + action.name + QLatin1Char('(') + intent.toString()
         + QStringLiteral(") from ") + describe(context));
    if (action.run)
        action.run(intent, context);
}

QString LoggingActionDispatcher::describe(const QObject* context)
{
    if (!context)
        return QStringLiteral("null");
    const QString cls = QString::fromLatin1(context->metaObject()->className());
    return context->objectName().isEmpty() ? cls : cls + QLatin1Char('(') + context->objectName() + QLatin1Char(')');
}

namespace ViewShortcuts {

void install(QWidget* page, std::function<void(bool grid)> show, Qt::ShortcutContext context)
{
    const ShortcutAction action{QStringLiteral("ViewSwitchAction"), [show](const ShortcutIntent& intent, QObject*) {
                                    // The pointer cast gives nullptr for another intent, so the
                                    // grid key calls show(true) and the list key show(false).
                                    show(dynamic_cast<const GridViewShortcutIntent*>(&intent) != nullptr);
                                }};
    const auto bind = [&](Qt::Key key, std::shared_ptr<const ShortcutIntent> intent) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), page);
        shortcut->setContext(context);
        // The action and intent are captured by value because install() has long returned when a
        // key is pressed.
        QObject::connect(shortcut, &QShortcut::activated, page,
                         [action, intent, page] { LoggingActionDispatcher::invokeAction(action, *intent, page); });
    };
    bind(Qt::Key_G, std::make_shared<GridViewShortcutIntent>());
    bind(Qt::Key_L, std::make_shared<ListViewShortcutIntent>());
}

} // namespace ViewShortcuts
