#pragma once
#include "core/database/FileId.h"

#include <optional>
#include <string>

struct sqlite3;

// The VFS every connection of the process opens its files through: SQLite's
// own beneath it, registered as the default before SQLite opens anything.
// Of each database file SQLite opens (its main file, not a log or journal) it
// knows which file it is (device and inode, told for sure when it was
// opened), keeps a descriptor of its own (a database file's sync is written
// out a piece at a time through it, see PacedSync), and sees the log index
// as SQLite maps it. While a name is admitted, no connection of the process
// opens another database file there, nor a log there other than the one the
// window's connection writes (so none is made anew while that one has lost
// its name). What opens a file at the name before it is admitted, or after
// (the checks, an import), is not its concern.
namespace DatabaseVfs {

// Registers the VFS as the process's default; later calls do nothing.
void install();
// Its name (installs it if need be).
const char* name();

// The database file of db's main schema, as it was when it was opened; none
// when it was not opened through this VFS or could not be told for sure.
std::optional<FileId> fileOf(sqlite3* db);
// A descriptor of that file, valid while db is open; -1 when there is none.
int descriptorOf(sqlite3* db);
// Whether every commit in db's log is in the database file (a checkpoint
// copied the whole log into it and synced it), read from the log's index.
// Only sure while db holds the write lock (a write transaction is open);
// false whenever it can't be told.
bool logInFile(sqlite3* db);

enum class Refused { File, Log };
// From now on a database file opened at path (the name SQLite gives it, as
// sqlite3_db_filename says) must be file, and a log opened at its log's name
// must be log (any log while log is none): any other is refused, the open
// fails with SQLITE_CANTOPEN, and refused is called with what was found
// (from the thread that opened). An empty path admits anything anywhere.
void admitOnly(const std::string& path, FileId file, std::optional<FileId> log,
               void (*refused)(Refused what, const char* found));
// The log admitted at the name from now on (none: any).
void admitLog(std::optional<FileId> log);

} // namespace DatabaseVfs
