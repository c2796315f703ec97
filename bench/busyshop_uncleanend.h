// The start after a run that did not end cleanly (part of bench_busyshop): a
// copy of the shop's file with a sale's rows left in its log, as a killed
// till leaves it, started as the shop starts it. The file and its log are
// checked together before anything opens, away from the window's thread:
// how long that takes beside SQLite's own integrity check of the same pair,
// and the longest the window is held meanwhile.
#pragma once
#include "busyshop_figures.h"

namespace BusyShopUncleanEnd {

// In the child process, in the shop's folder. Prints the "unclean.*" figures.
int child();

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopUncleanEnd
