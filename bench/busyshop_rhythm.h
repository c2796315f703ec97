// Bookings in a busy till's rhythm (part of bench_busyshop): 20-line cash
// sales, each saved one to two seconds after the last, then a return of the
// last of them as soon again; first with nothing else running, then while the
// product ledger report of every product is written, then while another
// program holds a read on the file and the log's name is removed before
// each.
// Each booking's longest hold of the window beside the same rows written
// through SQLite's own API: the file catches up with its log meanwhile, and
// no commit may wait for it.
#pragma once
#include "busyshop_figures.h"

#include <QProcess>

#include <functional>

class QWidget;

namespace BusyShopRhythm {

// In the child process, the dashboard shown; open(screenIndex) opens a screen
// as a tap on its menu entry. Prints the "rhythm.*" figures.
int child(QWidget* window, const std::function<bool(int)>& open);

// The other program's process: holds a read ("--hold-read") or the write lock
// ("--hold-write") on database until killed.
int hold(const QString& mode, const QString& database);

// Another program with the shop open, in a process of its own (hold()), from
// construction until destruction: a read held open (no checkpoint gets past
// it), or the write lock (a database browser with an edit not yet written).
class AnotherProgram {
public:
    explicit AnotherProgram(const char* mode);
    ~AnotherProgram();
    AnotherProgram(const AnotherProgram&) = delete;
    AnotherProgram& operator=(const AnotherProgram&) = delete;
    bool holding();

private:
    QProcess m_program;
};

// In the parent: the rows of the figures table.
void print(const BusyShopFigures::Figures& figures);

} // namespace BusyShopRhythm
