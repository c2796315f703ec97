#pragma once

namespace SQLite { class Database; }

// The window's connection never folds the write-ahead log into the file
// itself (a checkpoint writes and syncs megabytes): a worker does it, without
// blocking anyone, once the window has been idle a moment after a commit and
// at once when the log has grown by a stretch. So the file alone (a copy made
// by hand) holds every booking within seconds; a checkpoint that a long read
// held back tries again until the log is in the file.
namespace Checkpoints {

// Instead of checkpointing after its commits, connection has a worker do it.
void follow(SQLite::Database& connection);
// Something was committed on another connection of the process (a worker's):
// the log goes into the file once the window is idle.
void afterCommit();

} // namespace Checkpoints
