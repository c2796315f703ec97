#include "core/Ids.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <QMutex>
#include <QSet>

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
    // The numbers handed out in the current millisecond are remembered so none
    // repeats; a millisecond half used up moves on to the next one (the clock
    // catches up), as does a clock that steps back.
    static QMutex mutex;
    static qint64 currentMs = 0;
    static QSet<quint32> used;
    constexpr quint32 kRange = 99999u;
    const QMutexLocker lock(&mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now > currentMs || used.size() >= int(kRange / 2)) {
        currentMs = now > currentMs ? now : currentMs + 1;
        used.clear();
    }
    // The global generator is seeded from the system's entropy source.
    quint32 n = 0;
    do {
        n = QRandomGenerator::global()->bounded(kRange);
    } while (used.contains(n));
    used.insert(n);
    return fromParts(currentMs, n);
}
