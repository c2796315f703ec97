// Work side by side (part of bench_busyshop): a 20-line cash sale saved at
// the till while the product ledger report of every product is written, while
// the cash book report is written, while the journal report is written, while
// the home cards' figures are read and while a sync merges 100,000 downloaded
// rows; each sale's longest hold of the window, whether it was saved and
// whether the other work still ran when it was saved, beside the same rows
// written through SQLite's own API.
#pragma once
#include "busyshop_figures.h"

#include <functional>

class QWidget;

namespace BusyShopSide {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "side.*" figures.
int child(QWidget* window, const std::function<bool(int)>& open);

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopSide
