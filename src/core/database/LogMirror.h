#pragma once
#include "core/database/FileId.h"
#include "core/database/FollowedFile.h"

#include <QString>

#include <optional>

// The log's mirror: a second copy of the followed log in the application's
// data folder, away from the shop's, so that whatever becomes of the log's
// bytes or names (written over in place, cut, every name of it removed) each
// commit said saved is in a copy until the file holds it. Beside it lies
// the mark of the file it belongs to (FileMark).
//
// What it keeps:
// - Every write SQLite makes into the followed log, by any connection of the
//   process, goes into the mirror at the same offset, and so does every
//   truncation: written, not synced (a kill leaves it whole; the log itself
//   carries a power cut). A commit's writes reach the mirror after the log's
//   sync made it a commit and before SQLite says it committed: a commit said
//   saved is in the mirror; one refused because that sync failed is in
//   neither (the VFS cuts the log back).
// - Before the application writes into the log, the mirror holds the log's
//   generation (since its last header, written by whoever restarted it) up to
//   the index's last commit: what another program committed is read from the
//   log frame by frame, as SQLite recovers it (the header's salts, the running
//   checksum), so no frame of the application's lies behind a hole. While the
//   window is idle it is read sooner, a piece at a time.
// - The file's mark is taken again after each of the application's syncs of
//   the file, and says when a write of it has begun since.
// - Where the mirror can't be written (its folder gone or unwritable, its disk
//   full) it is off: emptied and removed, never a copy that lacks what it
//   seems to hold. Commits go on in the log and its second names, the person
//   is told, and it starts again by itself once it can. Its name is looked at
//   before each commit's first write into it, and while the window is idle:
//   one removed is made again at once, from what it held and the log.
// - What it is said to hold (reachesTheLastCommit) is read back from it, the
//   whole generation, as SQLite would recover it.
namespace LogMirror {

// Where the mirrors are kept, one per database file (by device and inode),
// each with the mark of its file beside it.
QString folder();
QString pathOf(const FileId& file);
QString markOf(const QString& mirror);

// From now on the followed log is mirrored: the window's connection has the
// file open (fileFd: a descriptor of it that stays open with the connection),
// index is the first region of its wal-index. The mirror of that file is
// taken up where it was (the start leaves one only where the log holds it),
// or made; the log's generation is read into it.
void follow(const FollowedFile::Record& followed, int fileFd, const void* index);
// No index to read for a while (a new log being started): the mirror waits.
void pause();
// Nothing is mirrored any more. The mirror goes where the log is in the file
// (a clean end) or where it holds no commit; otherwise it stays for the next start.
void release(bool logInFile);

// Told by the VFS, on whichever thread SQLite writes, of the log named
// logName (as SQLite names it).
void wrote(const char* logName, const void* data, int amount, long long offset);
// After SQLite's sync of the log: its writes since the last sync go into the
// mirror. Where the sync failed they are dropped, and the mirror is cut back
// as the log was, to cutBackTo (-1: nothing was written since).
void synced(const char* logName);
void refused(const char* logName, long long cutBackTo);
void truncated(const char* logName, long long size);
void deleted(const char* logName);
// A write of the database file file begins (a checkpoint), or has been synced:
// its mark is taken (through fd, a descriptor of it).
void fileWriting(const FileId& file);
void fileSynced(const FileId& file, int fd);

// Reads into the mirror what another program committed into the log, at
// most budget bytes of it: true once it holds the index's last commit.
bool catchUp(long long budget);
// Read back as SQLite recovers a log, the mirror reaches the index's last
// commit: every commit said saved is in it.
bool reachesTheLastCommit();
// The log's frames after frame from, as far as the mirror holds them, are
// the mirror's bytes: false when a byte differs (the log written over).
bool logAgreesAfter(unsigned from);

struct Off {
    QString why;    // the system's words
    QString folder; // where the mirror could not be written
};
// Why the mirror is off; none while it is on (or nothing is followed).
std::optional<Off> off();
// Called (on any thread) each time the mirror goes off or comes back.
void onChange(void (*call)());

// The mirror of the file at databasePath goes: its log was set aside, byte
// for byte, so that the file opens alone (a start must not put it back).
void drop(const QString& databasePath);

// Tests only: each write into the mirror goes through write instead (an
// error number or 0, as when its disk is full); empty: the system's again.
void setWriteForTests(int (*write)(int fd, const void* data, long long amount, long long offset));

} // namespace LogMirror
