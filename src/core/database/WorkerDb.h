#pragma once

#include <atomic>
#include <functional>

namespace SQLite { class Database; }
struct sqlite3;

// Long reads and writes (reports, figures, a large download's merge) run on a
// thread of their own with a connection of their own to the open file, so the
// window's thread never waits for their statements or for the file sync of
// their commits. The file runs with write-ahead logging: a reader never holds
// back a writer, and two writers wait for each other's commit instead of
// failing. While the work runs, sql:: calls and bookings on its thread use
// its connection.
namespace WorkerDb {

// How long a connection waits for another's write to commit before it gives up.
constexpr int kCommitWaitMs = 10000;

// Sets a connection to the file as every connection of the process runs:
// write-ahead logging, a commit synced to the disk, the busy wait, its
// commits numbered (FileStates), commits refused once the file can't be
// trusted (DatabaseWatch).
void configure(SQLite::Database& connection);

// What a work does with the file: most only read it; their connection then
// refuses every write (and has no commits to number).
enum class Access { Reads, Writes };

// Runs work on a new thread. stop turns true when the file is about to close:
// the work should end at its next check, keeping what it committed. The
// signed-in branch is taken here, on the calling thread: on the worker,
// Session::branchId() answers with it.
// ended then runs on the window's thread once the work has ended however it
// did (done, stopped, failed, or never started because its connection could
// not be opened); work, ended and what they capture are destroyed there.
// False, and nothing runs, when no file is open, or the names no longer hold
// the file open and its log (DatabaseWatch: nothing opens the name then).
bool start(std::function<void(const std::atomic_bool& stop)> work, std::function<void()> ended = {},
           Access access = Access::Reads);

// Why running work was asked to stop: the file closed, replaced by another
// (an import), emptied, no longer at its name, or a new log started at the
// name (every connection to the file closes for it).
enum class StopReason { Closing, FileReplaced, FileEmptied, FileMoved, NewLog };

// Asks every running work to stop, interrupting the statement it runs (and
// each one it starts until it ends, a wait for another's commit included),
// and waits until each has ended; then closes the connections kept for works
// that write (a writing connection is kept from one work to the next): when
// it returns, no work's connection is open to the file. Called before the
// file is closed or replaced. Their ended calls follow later, from the
// window's event loop. A work asked twice keeps the first reason.
void stopAll(StopReason why = StopReason::Closing);
// The same, waiting at most waitMs: false when some work has not ended yet
// (it goes on being interrupted and ends soon).
bool stopAllWithin(StopReason why, int waitMs);

// Called on the window's thread after a work that committed something has
// ended (the checkpoints follow them).
void afterWrites(void (*call)());
// Called after each commit of a work that writes, on its thread, with the
// log's pages then (SQLite's wal hook): a long merge's checkpoints follow its
// commits. No connection checkpoints by itself (SQLite's automatic
// checkpoint is off).
using CommitHook = int (*)(void*, sqlite3*, const char*, int pages);
void followCommits(CommitHook hook);

// On a work's thread, once its stop turned true: why it was asked to stop.
StopReason stopReason();

} // namespace WorkerDb
