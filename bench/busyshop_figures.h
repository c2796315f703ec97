// How the busy shop's child processes hand their figures back (part of
// bench_busyshop): a child prints a line "<key> <value> <value> ..." per
// measure; the parent runs it and reads the lines by key. And how a child
// times the window's thread.
#pragma once
#include "BenchKit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace BusyShopFigures {

using Figures = QHash<QByteArray, QList<double>>;

// In a child: one line of figures, flushed at once (a child that dies later keeps it).
void put(const QByteArray& key, std::initializer_list<double> values);

// In the parent: runs this program as "<mode> <dir> [args]" (one child, a cold start) and reads its lines.
Figures run(const QString& mode, const QString& dir, const QStringList& args = {});
// The values of a key, -1 for each one missing (the child failed before it).
QList<double> get(const Figures& figures, const QByteArray& key, int count);

// The window's thread while work() runs and the event loop then turns for settleMs.
using BenchKit::Hold;
using BenchKit::measure;

// One turn of the event loop.
void turn();

// The screen opened as a tap on its menu entry (open(screen)), once it has
// settled; null when none shows.
template <class Screen>
Screen* opened(QWidget* window, const std::function<bool(int)>& open, int screen)
{
    open(screen);
    BenchKit::turnFor(1500);
    return window->findChild<Screen*>();
}

} // namespace BusyShopFigures
