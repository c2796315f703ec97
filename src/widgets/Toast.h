#pragma once
#include <QColor>
#include <QString>

class QWidget;

// Short self-removing feedback drawn over the window that holds the context
// (over its parent window when the context sits in a dialog that is closing).
// Each call is independent: pieces shown one after another overlap at the same
// place. The pieces are child widgets named "toast", "notification" and
// "messageBar" whose property "message" holds their text.
namespace ToastHelper {
// A pill at the top centre, 30 % of the window wide (in a narrow window, a
// dialog, wide enough for a few words and within it) and as tall as its
// wrapped message, removed after 4 seconds.
void showErrorToast(const QString& message, QWidget* context = nullptr);
void showSuccessToast(const QString& message, QWidget* context = nullptr);
void showInfoToast(const QString& message, QWidget* context = nullptr);
} // namespace ToastHelper

namespace NotificationWidget {
enum class Icon { Success, Error, Info, Warning, Delete };
// A white card at the top right (top left, right to left), within the window
// however narrow, as tall as its wrapped message; its coloured bar drains over
// the duration.
void show(QWidget* context, const QColor& color, Icon icon, const QString& message, int durationMs = 3000);
} // namespace NotificationWidget

// The standard bar at the bottom of the window, a line high unless its text
// needs more, shown for 4 seconds; a new one replaces the one shown.
namespace MessageBar {
void show(QWidget* context, const QString& text);
// A bar with a bold title above the text, in that background with white text.
void show(QWidget* context, const QString& title, const QString& text, const QColor& background);
}
