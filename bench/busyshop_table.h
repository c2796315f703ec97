// The busy shop's figures as one table, a row per thing staff wait for, each
// beside its plain reference and its aim; then which of the everyday
// operations the bench drives held the window over 100 ms (part of
// bench_busyshop).
#pragma once
#include "busyshop_figures.h"

namespace BusyShopTable {

void print(const BusyShopFigures::Figures& figures, int scale);

} // namespace BusyShopTable
