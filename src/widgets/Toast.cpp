#include "widgets/Toast.h"

#include "core/Log.h"

// Placeholder drawing until the toasts land: the text goes to the debug output.
namespace ToastHelper {
void showErrorToast(const QString& message, QWidget*) { dlog(QStringLiteral("[toast error] ") + message); }
void showSuccessToast(const QString& message, QWidget*) { dlog(QStringLiteral("[toast success] ") + message); }
void showInfoToast(const QString& message, QWidget*) { dlog(QStringLiteral("[toast info] ") + message); }
} // namespace ToastHelper

namespace NotificationWidget {
void show(QWidget*, const QColor&, Icon, const QString& message, int) { dlog(QStringLiteral("[notice] ") + message); }
} // namespace NotificationWidget

namespace MessageBar {
void show(QWidget*, const QString& text) { dlog(QStringLiteral("[bar] ") + text); }
} // namespace MessageBar
