#pragma once
#include <QObject>

#include <functional>

// Work the first window does not need (network connections, the PDF fonts)
// waits until that window has been drawn, so it shows sooner; the same holds
// for the dashboard a sign-in opens (its charts wait too). Nothing is held
// unless start-up or the sign-in asks for it.
namespace FirstFrame {

// Holds later() work until release().
void hold();
// Releases once the event loop turns after the window's first paint (or when the
// window goes), and in any case within a bounded wait; without a window, at once.
void releaseAfterFirstPaint(QObject* window);
// Runs the held work in the order it came, skipping that whose context is gone.
void release();
bool isHeld();

// Runs fn now, or when released while context still lives.
void later(QObject* context, std::function<void()> fn);

} // namespace FirstFrame
