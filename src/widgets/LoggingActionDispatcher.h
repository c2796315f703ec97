#pragma once
#include <QKeySequence>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// A keyboard request without fields; its text names it in the debug line.
struct ShortcutIntent {
    virtual ~ShortcutIntent() = default;
    virtual QString toString() const = 0;
};

// Ctrl+G: show the list as a grid of cards.
struct GridViewShortcutIntent final : ShortcutIntent {
    QString toString() const override { return QStringLiteral("GridViewShortcutIntent"); }
};

// Ctrl+L: show the list as a table.
struct ListViewShortcutIntent final : ShortcutIntent {
    QString toString() const override { return QStringLiteral("ListViewShortcutIntent"); }
};

// What an intent runs, with the name the debug line shows.
struct ShortcutAction {
    QString name;
    std::function<void(const ShortcutIntent& intent, QObject* context)> run;
};

// Runs a page's key actions, each announced by one debug line
// ("Action invoked: <action>(<intent>) from <context>"), so a key that seems
// to do nothing can be told apart from one that never arrived.
class LoggingActionDispatcher {
public:
    static void invokeAction(const ShortcutAction& action, const ShortcutIntent& intent, QObject* context);
    // The context's text form: its class, and its object name when it has one.
    static QString describe(const QObject* context);
};

namespace ViewShortcuts {
// Ctrl+G and Ctrl+L on page, dispatched with their intents to show(grid).
// By default they work while the focus is anywhere on the page.
void install(QWidget* page, std::function<void(bool grid)> show,
             Qt::ShortcutContext context = Qt::WidgetWithChildrenShortcut);
} // namespace ViewShortcuts
