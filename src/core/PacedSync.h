#pragma once

// A checkpoint folds megabytes of the log into the database file and then
// syncs it. Synced at once, those pages fill the disk's queue, and a commit
// made meanwhile waits behind them for its few pages of log. Through this
// VFS, a database file's sync writes out first, a piece at a time, only the
// pieces written through that file since its last sync, and waits between
// pieces while a booking's commit is under way on another thread (the log's
// sync waits for it too, since the log's only unwritten pages are a
// commit's). Commits that no booking marks (a sync's merge, a statement on
// its own) are not waited for. SQLite's own sync follows, with little left
// to do: what is synced, and when SQLite counts on it, is unchanged.
namespace PacedSync {

// Registers the VFS as the process's default, so that every connection of
// the process opens its files through it (see the .cpp: the descriptors it
// keeps rely on that). Called once before SQLite opens anything; later calls
// do nothing.
void install();
// The name of the VFS (SQLite's own beneath it); installs it if need be.
const char* vfsName();

// Marks a booking's COMMIT under way on this thread, from its start to its
// end: paced syncs on other threads wait for it between two pieces.
class Committing {
public:
    Committing();
    ~Committing();
    Committing(const Committing&) = delete;
    Committing& operator=(const Committing&) = delete;
};

// What the paced syncs of database files (a checkpoint's, mostly) have
// written out so far in the process, for the benchmarks: the pieces (one
// system call each) and the syncs.
struct Counts {
    long long pieces = 0;
    long long syncs = 0;
};
Counts counts();

} // namespace PacedSync
