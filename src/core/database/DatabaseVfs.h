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
// out a piece at a time through it, see PacedSync), and sees the wal-index as
// SQLite maps it. At the followed file's name (FollowedFile) no connection of
// the process opens another database file, nor a log other than the one the
// window's connection writes (so none is made anew while that one has lost
// its name). What opens a file elsewhere, or while nothing is followed (the
// checks, an import), is not its concern.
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
// The first region of its wal-index as SQLite maps it (Wal reads it); null
// while none is mapped.
const void* indexOf(sqlite3* db);
// Wal::inFile of that index.
bool logInFile(sqlite3* db);

// Whether one of the process's own connections holds a database file's write
// lock now (another program's is not seen here).
bool ownWriterHoldsTheLock();

// Tests only: called right before SQLite opens a log (a name removed in
// that very moment, say); empty: nothing.
void beforeOpeningALogForTests(void (*call)());

enum class Refused { File, Log };
// Told of an open at the followed name that FollowedFile does not admit,
// from the thread that opened, with what was found there. For a log, true
// when the followed log is at its name again (put back): the open goes on.
using Refusal = bool (*)(Refused what, const char* found);
void onRefusal(Refusal refusal);

// The database file this thread's SQLite last read or locked, itself or its
// log (none: not told for sure, or nothing yet): what damage it meets is of.
std::optional<FileId> lastFileOnThisThread();

// Tests only: a log's sync fails where fail says so (the disk failing); empty: never.
void failLogSyncsForTests(bool (*fail)());

} // namespace DatabaseVfs
