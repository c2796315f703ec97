#pragma once

namespace SQLite { class Database; }
struct sqlite3;

// The window's connection never folds the write-ahead log into the file
// itself (a checkpoint writes and syncs megabytes): a worker does it, without
// blocking anyone, once the window has been idle a moment after a commit and
// at once when the log has grown by a stretch. So the file alone (a copy made
// by hand) holds every booking within seconds; a checkpoint that a long read
// held back tries again until the log is in the file.
//
// Where the whole log must be in the file now (a close, a moved file, a new
// log), the connection that holds it checkpoints it itself: whole().
namespace Checkpoints {

// Instead of checkpointing after its commits, connection has a worker do it;
// so do the workers' own commits.
void follow(SQLite::Database& connection);

// How long a whole checkpoint waits for another connection's read or write
// to end (another program's among them): the window's thread waits no longer.
constexpr int kWholeWaitMs = 100;
// Every frame of db's log into the file, and the log emptied (TRUNCATE),
// through db's own descriptors (wherever the file is now). False when a
// reader or writer held it back beyond waitMs, or the log's bytes are not
// the ones written (another copy written over it: copied, they would
// overwrite good pages).
bool whole(sqlite3* db, int waitMs = kWholeWaitMs);

} // namespace Checkpoints
