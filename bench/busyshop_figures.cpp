/*
 * Carries figures from a child process to its parent as text lines on standard output: put()
 * writes them, run() starts the child and parses them, and get() looks them up with gaps filled.
 */
#include "busyshop_figures.h"

#include "BenchKit.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace BusyShopFigures {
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
    // Waits up to an hour; whatever was printed by then is still parsed, so a failed child gives
    // partial or empty figures.
    p.waitForFinished(3600000);
    Figures out;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() < 2)
            continue;
        QList<double> values;
        for (int i = 1; i < parts.size(); ++i)
            values << parts.at(i).toDouble();
        // The line "a 1.500 2.000" is stored under a as {1.5, 2}; a repeated key replaces the
        // earlier values.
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

void turn()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace BusyShopFigures
