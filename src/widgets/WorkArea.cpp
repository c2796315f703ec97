/*
 * Works on the window's frame rectangle and moves the window only when the clamped place differs
 * from where it is.
 */
#include "widgets/WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WorkArea {

void keepWithin(QWidget* window, const QPoint& frameTopLeft)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect outer = window->frameGeometry();
    QPoint at = frameTopLeft;
    // QRect's bottom is its last row, hence the + 1: in an area from 0 to 999 a window 300 high
    // asked to 900 goes to 700. The outer max wins for a window taller than the area, so its title
    // bar stays in reach.
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
    if (at != outer.topLeft())
        window->move(at);
}

void centre(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect outer = window->frameGeometry();
    outer.moveCenter(over ? over->frameGeometry().center() : screen->availableGeometry().center());
    keepWithin(window, outer.topLeft());
}

} // namespace WorkArea
