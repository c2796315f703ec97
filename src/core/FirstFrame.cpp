/*
 * Holds back functions given to later() until a window has first painted, then runs them in the
 * order they came. hold() must come before releaseAfterFirstPaint(), which otherwise does nothing,
 * and without a hold later() runs its function at once. The flag and the queue have no lock, so
 * all calls belong on one thread.
 */
#include "core/FirstFrame.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace FirstFrame {

namespace {

constexpr int kMaxHoldMs = 150; // a window that never paints holds nothing for long

struct Held {
    QPointer<QObject> context;
    std::function<void()> fn;
};

bool g_held = false;
QList<Held>& queue()
{
    static QList<Held> held;
    return held;
}

// Releases at the first turn of the event loop after the first paint; a nested
// processEvents that never waits still releases through the bound.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QObject* window)
        : QObject(window)
    {
        window->installEventFilter(this);
        // Without any paint, the queue is released after 600 ms.
        QTimer::singleShot(kMaxHoldMs * 4, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            // The filter sees the event before the window draws, so releasing right here would
            // delay the frame.
            m_painted = true;
            watched->removeEventFilter(this);
            if (auto* dispatcher = QAbstractEventDispatcher::instance())
                connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { finish(); });
            QTimer::singleShot(kMaxHoldMs, this, [this] { finish(); });
        }
        return false;
    }

private:
    void finish()
    {
        release();
        deleteLater();
    }
    bool m_painted = false;
};

} // namespace

void hold()
{
    g_held = true;
}

void releaseAfterFirstPaint(QObject* window)
{
    if (!g_held)
        return;
    if (!window) {
        release();
        return;
    }
    new PaintWatch(window);
    // A window destroyed early takes its PaintWatch and timers along; this still empties the
    // queue.
    QObject::connect(window, &QObject::destroyed, [] { release(); });
}

void release()
{
    if (!g_held)
        return;
    // Cleared before the functions run, so a later() called from one of them runs directly.
    g_held = false;
    const QList<Held> held = std::exchange(queue(), {});
    for (const Held& h : held)
        if (h.context)
            h.fn();
}

bool isHeld()
{
    return g_held;
}

void later(QObject* context, std::function<void()> fn)
{
    if (!g_held) {
        fn();
        return;
    }
    queue().append({context, std::move(fn)});
}

} // namespace FirstFrame
