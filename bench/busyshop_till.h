// The busy shop's till and bookings, driven as staff drive them from the
// dashboard (part of bench_busyshop): the first product search by name, 20
// lines added by code, a 20-line cash sale saved, a 20-line purchase booked,
// a return and a salary, each beside the same work done through SQLite's own
// API on a connection of its own.
#pragma once
#include <QList>

#include <functional>

class QWidget;

namespace BusyShopTill {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints "<ours ms> <plain ms>" lines.
int child(QWidget* window, const std::function<bool(int)>& open);

// In the parent: those lines as rows of the figures table.
void print(const QList<QList<double>>& lines);

} // namespace BusyShopTill
