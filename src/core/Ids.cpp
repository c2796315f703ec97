#include "core/Ids.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>

qint64 UniqueIdGenerator::fromMicroseconds(qint64 usSinceEpoch)
{
    const qint64 ms = usSinceEpoch / 1000;
    const qint64 micro = usSinceEpoch % 1000;
    return ms * 1000000 + micro;
}

qint64 UniqueIdGenerator::generate()
{
    static std::atomic<qint64> last{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const qint64 candidate = fromMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
    qint64 prev = last.load();
    qint64 next;
    do {
        next = candidate > prev ? candidate : prev + 1;
    } while (!last.compare_exchange_weak(prev, next));
    return next;
}

QString ServerIdGenerator::fromParts(qint64 utcMs, quint32 n)
{
    return QString::number(utcMs) + QStringLiteral("_local_") + QString::number(n);
}

QString ServerIdGenerator::generate()
{
    // The global generator is seeded from the system's entropy source.
    const auto n = QRandomGenerator::global()->bounded(99999u);
    return fromParts(QDateTime::currentMSecsSinceEpoch(), n);
}
