// The busy shop's screens as pictures (part of bench_busyshop, not a figure):
// `bench_busyshop --write DIR` leaves the shop's database in DIR;
// `bench_busyshop --look DIR OUT LANG` opens each list screen and ledger page
// on that database in the language LANG and saves the window to OUT/<name>.png.
// Run it under xvfb-run with QT_QPA_PLATFORM=xcb to see the real window.
#pragma once
#include <QString>

#include <functional>

class QWidget;

namespace BusyShopLooks {

// In the child process, the dashboard shown: each screen in turn, saved.
int child(QWidget* window, const QString& outDir, const QString& language, const std::function<bool(int)>& open);

} // namespace BusyShopLooks
