#include "core/HandBack.h"

#include <QCoreApplication>

#include <utility>

void handBack(std::function<void()> fn)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fn = std::move(fn)]() mutable {
            // Taken out of the queued call: what is left there holds nothing.
            const std::function<void()> run = std::exchange(fn, nullptr);
            if (run)
                run();
        },
        Qt::QueuedConnection);
}
