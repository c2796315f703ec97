#include "busyshop_figures.h"

#include "BenchKit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace BusyShopFigures {
namespace {

// A gap between ticks above this is work on the window's thread.
constexpr double kBusyGapMs = 5;

} // namespace

void put(const QByteArray& key, std::initializer_list<double> values)
{
    std::printf("%s", key.constData());
    for (const double v : values)
        std::printf(" %.3f", v);
    std::printf("\n");
    std::fflush(stdout);
}

Figures run(const QString& mode, const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments(QStringList{mode, dir} + args);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel); // the drivers say on stderr what went wrong
    p.start();
    p.waitForFinished(3600000);
    Figures out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() < 2)
            continue;
        QList<double> values;
        for (int i = 1; i < parts.size(); ++i)
            values << parts.at(i).toDouble();
        out.insert(parts.first(), values);
    }
    return out;
}

QList<double> get(const Figures& figures, const QByteArray& key, int count)
{
    QList<double> v = figures.value(key);
    while (v.size() < count)
        v << -1;
    return v;
}

Hold measure(const std::function<void()>& work, int settleMs)
{
    using BenchKit::ms;
    Hold h;
    QElapsedTimer since;
    QElapsedTimer total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = ms(since);
        h.longest = std::max(h.longest, gap);
        if (gap > kBusyGapMs)
            h.settled = ms(total);
        since.restart();
    });
    tick.start();
    total.start();
    since.start();
    work();
    h.call = ms(total);
    h.settled = std::max(h.settled, h.call);
    h.longest = std::max(h.longest, ms(since)); // counted here too: a long call may leave no time to settle
    while (total.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return h;
}

void turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace BusyShopFigures
