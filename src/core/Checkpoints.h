#pragma once

namespace SQLite { class Database; }

// The window's connection never folds the write-ahead log into the file
// itself (a checkpoint writes and syncs megabytes): once its commits have
// grown the log by a stretch, a worker checkpoints without blocking anyone.
namespace Checkpoints {

// Instead of checkpointing after its commits, connection has a worker do it.
void follow(SQLite::Database& connection);

} // namespace Checkpoints
