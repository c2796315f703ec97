// The busy shop's catalogue pages, opened as staff open them from the
// dashboard (part of bench_busyshop): the products page, a search typed into
// it, and the product ledger page of every product and of one product.
#pragma once
#include <QList>

#include <functional>

class QWidget;

namespace BusyShopCatalogue {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints "<hold ms> <settled ms> <resident kB>" lines.
int child(QWidget* window, const std::function<bool(int)>& open);

// In the parent: those lines as rows of the figures table.
void print(const QList<QList<double>>& lines);

} // namespace BusyShopCatalogue
