#pragma once
// For the tests of work handed back from other threads: on which thread what
// an answer captured was let go of, and a loop that takes answers as fast as
// they come (the window's thread then sometimes runs one before the thread
// that queued it has let go of the call).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class GoneOn {
public:
    GoneOn() = default;
    GoneOn(const GoneOn&) = delete;
    GoneOn& operator=(const GoneOn&) = delete;

    // A value to capture: shared, it counts once its last copy goes.
    std::shared_ptr<void> witness()
    {
        return std::shared_ptr<void>(nullptr, [this](void*) {
            ++m_gone;
            if (QThread::currentThread() != m_window)
                ++m_elsewhere;
        });
    }
    int gone() const { return m_gone; }
    // Of those, let go of off the thread that made this.
    int elsewhere() const { return m_elsewhere; }

    // Turns the event loop without pause until done() (false when the bound
    // passed first: a failure, not a hang).
    static bool turnUntil(const std::function<bool()>& done, int boundMs = 120000)
    {
        const QDeadlineTimer bound(boundMs);
        while (!done()) {
            if (bound.hasExpired())
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

private:
    QThread* const m_window = QThread::currentThread();
    std::atomic_int m_gone{0};
    std::atomic_int m_elsewhere{0};
};
