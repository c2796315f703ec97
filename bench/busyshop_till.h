// The busy shop's till and bookings, driven as staff drive them from the
// dashboard (part of bench_busyshop): the first product search by name, 20
// lines added by code, the first cash sale after start (20 lines), a 20-line
// purchase, a return of one of the shop's 3-line sales, a return of 20 lines
// and a salary, each beside the same work done through SQLite's own API on a
// connection of its own.
#pragma once
#include "busyshop_figures.h"

#include "core/Sql.h"

#include <functional>

class QWidget;
class SalesInvoiceScreenState;

namespace BusyShopTill {

constexpr int kLines = 20;

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "till.*" figures.
int child(QWidget* window, const std::function<bool(int)>& open);

// Lines added to the sales till as a scanner adds them: the code, Enter, Add.
void addByCode(SalesInvoiceScreenState* state, int lines);

// A full return of the sale in its dialog over the window, booked as the
// dialog books it: its figures under key.
void bookReturn(const QByteArray& key, const sql::Row& sale, QWidget* over);

// What a booking's figures say: its hold beside the plain rows, whether it
// was saved, its call and its time to settle.
void putBooked(const QByteArray& key, const BusyShopFigures::Hold& h, bool saved, double plain);

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopTill
