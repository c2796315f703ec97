// The busy shop's catalogue pages beyond their opening (part of
// bench_busyshop): a search typed into the products page, the product ledger
// of every product with its period cleared, and one product's ledger.
#pragma once
#include "busyshop_figures.h"

#include <functional>

class QWidget;

namespace BusyShopCatalogue {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Puts "catalogue.*" figures: hold, settled, resident kB.
int child(QWidget* window, const std::function<bool(int)>& open);

// The keys it puts and what each measures.
QList<std::pair<QByteArray, QString>> operations();

// In the parent: its rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopCatalogue
