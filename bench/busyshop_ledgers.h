// The busy shop's ledger pages, opened from their list screens as staff open
// them (part of bench_busyshop): the customer with the long ledger from the
// customers list, a supplier's from the suppliers list, a bank's from the
// banks page and an employee's from the employees page; each the longest hold
// of the window against a frame, and the resident memory after it.
#pragma once
#include "busyshop_figures.h"

#include <functional>

class QWidget;

namespace BusyShopLedgers {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "ledger.*" figures: the hold, the
// plain query of the page's first rows, the ledger's rows and the resident memory.
int child(QWidget* window, const std::function<bool(int)>& open);

// In the parent: those lines as rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopLedgers
