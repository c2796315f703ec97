#pragma once

#include <atomic>
#include <functional>

// Long writes (a large download's merge) run on a thread of their own with a
// connection of their own to the open file, so the window's thread never waits
// for their statements or for the file sync of their commits. While the work
// runs, sql:: calls and bookings on its thread use its connection; both
// connections wait for each other's locks instead of failing.
namespace WorkerDb {

// How long a connection waits for the other's lock before it gives up.
constexpr int kBusyWaitMs = 10000;

// Runs work on a new thread. stop turns true when the file is about to close:
// the work should end at its next check, keeping what it committed. False,
// and nothing runs, when no file is open.
bool start(std::function<void(const std::atomic_bool& stop)> work);

// Asks every running work to stop and waits until each has ended; called
// before the file is closed or replaced.
void stopAll();

} // namespace WorkerDb
