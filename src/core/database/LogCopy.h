#pragma once
#include "core/database/FileId.h"
#include "core/database/FollowedFile.h"

#include <QString>

// A second copy of the followed log, outside the shop's folder: in the
// application's data folder, one per database file (by its device and
// inode), with the database's path beside it. Every write SQLite makes into
// the followed log, by any connection of the process, is written into the
// copy too, at the same offset, and so is every truncation; written, not
// synced (a kill leaves it whole, and the log itself carries a power cut).
// So whatever becomes of the log's bytes or names (written over in place,
// cut, every name removed), each commit said saved is in the copy until the
// file holds it, and the next start puts the copy back where the log at the
// name lacks what it holds.
//
// Another program's writes into the log reach the copy only at the
// application's next write into it (read from the log then): until then the
// copy lacks them, and a log lost meanwhile loses them.
namespace LogCopy {

// Where the copy of the log of the database file `file` is kept.
QString pathOf(const FileId& file);

// From now on the followed log is copied: the copy starts as the log's bytes
// at its name now. False where the copy can't be written (the log is then
// held by its second names alone).
bool follow(const FollowedFile::Record& followed);
// Nothing is copied any more. The copy goes where the log is in the file
// (a clean end), or where it holds nothing; otherwise it stays for the next
// start.
void release(bool logInFile);

// Reads the log's own bytes, for what the copy lacks (another program's
// writes): true when amount bytes were read at offset.
struct LogReader {
    bool (*read)(void* file, void* into, int amount, long long offset) = nullptr;
    void* file = nullptr;
};
// Told by the VFS, on whichever thread SQLite writes, after SQLite wrote into
// the log named logName (as SQLite names it), truncated it or deleted it,
// and before it syncs it. 0, or the system's error number when the copy
// could not be written. Writes may be held back until the sync (a commit
// is said saved only after its sync): a commit's frames cost one write.
int wrote(const char* logName, const void* data, int amount, long long offset, const LogReader& log);
int synced(const char* logName);
int truncated(const char* logName, long long size);
void deleted(const char* logName);

// Whether the copy holds what the index says the log's last commit wrote.
bool holdsTheLastCommit(const void* index);

// The copy of the log of the file at databasePath goes: that log was set
// aside, byte for byte, so that the file opens alone (a start must not put
// it back).
void drop(const QString& databasePath);

struct AtStart {
    bool putBack = false; // the copy is at the log's name now
    QString keptAside;    // what was at the log's name instead, kept
    QString failure;      // why it could not be put back (the copy stays)
};
// Before anything opens the file at databasePath: where the log at its name
// lacks what the copy of this file's log holds (missing, cut, written over),
// the copy is put back at the log's name, byte for byte, what was there kept
// aside (`-wal.other-<time>`). A log at the name that holds every byte of the
// copy, or one another program started anew since, stays, and so does all
// where the file alone went through the copy's last commit (the file holds
// the copy already). Asked again with the
// file, its log and the copy unchanged (the start asks, then the open), it
// reads nothing.
AtStart atStart(const QString& databasePath);

} // namespace LogCopy
