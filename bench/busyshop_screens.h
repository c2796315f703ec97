// The busy shop's screens, opened as staff open them from the dashboard's
// menu (part of bench_busyshop): each list screen, then a number searched in
// the sales list, back to the dashboard, the products screen (its hold and the
// time until it settled) and the product ledger of every product;
// each the longest hold of the window against a frame.
#pragma once
#include "busyshop_figures.h"

#include <functional>

class QWidget;

namespace BusyShopScreens {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "open.*", "search.*" and "back.*" figures.
int child(QWidget* window, const std::function<bool(int)>& open);

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

// The list screens opened from the menu: their keys and names.
struct Screen {
    int index;
    const char* key;
    const char* name;
};
const QList<Screen>& listScreens();

} // namespace BusyShopScreens
