#pragma once
class QPoint;
class QWidget;

// Keeps a top-level window (its frame included) within the work area of its
// screen, so no part of it, its buttons least of all, lies off screen.
namespace WorkArea {
// Moves the window as near to `frameTopLeft` as the work area allows.
void keepWithin(QWidget* window, const QPoint& frameTopLeft);
// Centres the window over its parent's window (the work area without one),
// within the work area; for a window that sets its own size once shown.
void centre(QWidget* window);
} // namespace WorkArea
