#pragma once
#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

// What the document widgets show of the UI kit. The kit shares this folder's
// floor, so start-up installs it here; without it a message only goes to the
// log and buttons carry no icon.
namespace DocumentUi {

enum class Tone { Error, Success };

struct Kit {
    // A titled bar at the bottom of the window that holds context.
    std::function<void(QWidget* context, const QString& title, const QString& message, Tone tone)> snackbar;
    std::function<QIcon()> printIcon;
};

void install(Kit kit);
void snackbar(QWidget* context, const QString& title, const QString& message, Tone tone);
QIcon printIcon();

} // namespace DocumentUi
