// Bookings refused behind another program's write lock (part of
// bench_busyshop): while a database browser with an edit not yet written
// holds the shop's file, a 20-line sale (Ctrl+S at the till), a purchase, a
// deposit, a new customer and a new product are each refused with the
// reason, what was entered kept. Each one's hold of the window, from the key
// press or click until the event loop runs again, in a language, beside the
// one bounded wait (BusyWaits::kAnotherProgramMs); and the waits of the
// window's connection on locks meanwhile, all told.
#pragma once
#include "busyshop_figures.h"

#include <functional>

class QWidget;

namespace BusyShopRefusals {

// The languages measured, a child each.
QStringList languages();

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "refused.<language>.*" figures.
int child(QWidget* window, const std::function<bool(int)>& open, const QString& language);

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopRefusals
