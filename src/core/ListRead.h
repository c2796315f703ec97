#pragma once
#include "core/ListWindow.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// A list window read again after a change (a search, a filter, a write): its
// count, with figures of the same rows when asked, the pages wanted, and where
// each held row's key stands now. A read costs a scan of what the search lets
// through, so a long one runs on a worker with a connection of its own
// (aside), and a newer read stops the one before it.
struct ListRead {
    explicit ListRead(const ListWindow& state);

    // Asked:
    ListWindow window;      // the state to read; holds the count and pages read
    QString figures;        // expressions over the same rows ("" none)
    QList<int> pages;       // pages to have in memory
    QList<QVariant> keys;   // held rows' keys, each with the row it stood at
    QList<int> near;
    // Answered:
    sql::Row sums;          // "list_count" and the figures
    bool anyRow = false;    // rows before the search and filter narrow them
    QList<int> rows;        // where each key stands now (-1: gone)
    QString failure;        // why the read failed ("" it did not)

    // Reads on this thread's connection. False when it was stopped: by
    // `stop` turning true, by `closing` turning true, or after about `steps`
    // statement steps (0: no bound); it may be run again then.
    bool run(const std::atomic_bool* stop, const std::atomic_bool* closing = nullptr, int steps = 0);
};

namespace ListReads {

using Done = std::function<void(std::shared_ptr<ListRead>)>;

// Runs the read on a worker; done gets it on the window's thread unless
// *stop turns true first or receiver is gone. Setting the returned flag stops
// it. A read stopped as the file closes answers with a failure. Without an
// open file to share, it reads at once.
std::shared_ptr<std::atomic_bool> aside(std::shared_ptr<ListRead> read, QObject* receiver, Done done);

// How many worker reads were stopped before their end.
int stopped();

} // namespace ListReads
