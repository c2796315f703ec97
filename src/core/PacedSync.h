#pragma once

// A checkpoint folds megabytes of the log into the database file and then
// syncs it. Synced at once, those pages fill the disk's queue, and a commit
// made meanwhile waits behind them for its few pages of log. Through this
// VFS, a database file's sync is written out a little at a time instead, and
// never while a commit is under way (nor is the log's, whose only unwritten
// pages are a commit's under way); SQLite's own sync follows, with little
// left to do. What is synced, and when SQLite counts on it, is unchanged.
namespace PacedSync {

// The name of the VFS (SQLite's own beneath it), registered at the first call.
const char* vfsName();

// Marks a COMMIT under way on some connection of the process, from its
// start to its end (a paced sync waits for it between two pieces).
class Committing {
public:
    Committing();
    ~Committing();
    Committing(const Committing&) = delete;
    Committing& operator=(const Committing&) = delete;
};

} // namespace PacedSync
