#pragma once
#include <set>
#include <sys/types.h>

// A checkpoint folds megabytes of the log into the database file and then
// syncs it. Synced at once, those pages fill the disk's queue, and a commit
// made meanwhile waits behind them for its few pages of log. So a database
// file's sync (DatabaseVfs paces every database file, never a log or a
// journal) first writes out, a piece at a time, only the pieces written
// through that file since its last sync, and waits between pieces while a
// booking's commit is under way on another thread. Commits that no booking
// marks (a sync's merge, a statement on its own) are not waited for.
// SQLite's own sync follows, with little left to do: what is synced, and
// when SQLite counts on it, is unchanged.
namespace PacedSync {

// The pieces of one database file written since its last sync.
struct Pieces {
    std::set<off_t> written;
};
// Notes a write of amount bytes at offset.
void wrote(Pieces& pieces, long long offset, int amount);
// Writes the noted pieces out through descriptor, one at a time, none while
// a booking commits on another thread, and forgets them.
void writeOut(Pieces& pieces, int descriptor);

// Marks a booking's COMMIT under way on this thread, from its start to its
// end: paced syncs on other threads wait for it between two pieces.
class Committing {
public:
    Committing();
    ~Committing();
    Committing(const Committing&) = delete;
    Committing& operator=(const Committing&) = delete;
};

// What the paced syncs (a checkpoint's, mostly) have written out so far in
// the process, for the benchmarks: the pieces (one system call each) and the
// syncs.
struct Counts {
    long long pieces = 0;
    long long syncs = 0;
};
Counts counts();

} // namespace PacedSync
