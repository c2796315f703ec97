#pragma once
#include <QColor>
#include <QString>

class QWidget;

// Short self-removing feedback drawn over the window that holds the context.
namespace ToastHelper {
void showErrorToast(const QString& message, QWidget* context = nullptr);
void showSuccessToast(const QString& message, QWidget* context = nullptr);
void showInfoToast(const QString& message, QWidget* context = nullptr);
} // namespace ToastHelper

namespace NotificationWidget {
enum class Icon { Success, Error, Info, Warning, Delete };
void show(QWidget* context, const QColor& color, Icon icon, const QString& message, int durationMs = 3000);
} // namespace NotificationWidget

// The standard one-line bar at the bottom of the window.
namespace MessageBar {
void show(QWidget* context, const QString& text);
}
