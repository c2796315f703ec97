#pragma once
#include "core/database/FollowedFile.h"

#include <QObject>
#include <QString>

#include <optional>

namespace SQLite { class Database; }

// The database file, its log and the log's index while the application runs.
//
// The protocol. The window's connection opens the file at its name and keeps
// it open for the life of the process; every other connection of the process
// (the workers') opens the same name. The file at the name, the log and the
// index beside it are followed (FollowedFile: which files they were) and
// asked after at one point, check(): at every commit of every connection,
// before a booking begins, before anything opens the name (the VFS), before
// every checkpoint the application runs (no connection checkpoints by itself:
// SQLite's automatic checkpoint is off on each), and at the window's next
// look after a commit.
// - The file leaves its name (moved, removed, replaced, its folder renamed
//   or removed): the watch halts (Halted). Nothing opens the name again,
//   nothing more is committed, and what the window's connection holds is
//   kept (MovedFile): checkpointed into the file where it went, or copied
//   whole where it has no name or sits in a Trash folder.
// - The log or the index loses its name: a second name was made for each
//   from the moment it was followed (SecondNames; one that could not be made is
//   tried again a while later), so nothing is freed; the name is linked to it
//   again at once, and nobody waits. Where no second name holds the log, it is
//   lost (LogLost): nothing commits or opens the name until the window's
//   connection has checkpointed what it held into the file and started a new
//   log there (NewLog).
// - Another file is at the log's or the index's name: the watch halts.
// - The log's header or its last commit's frame no longer holds the bytes the
//   index says were written (an earlier copy, or nothing, written over it in
//   place): the watch halts, and nothing of it is checkpointed. Bytes written
//   over in a middle frame are found before a checkpoint folds them in
//   (mayFoldTheLog compares those frames with the log's mirror): the watch
//   halts then.
// - Damage met by a read of the followed file or its log (SQLite's "corrupt"
//   or "not a database", on a thread whose SQLite last read that file): the
//   watch halts (Damaged); the names are the application's still. Damage in
//   any other file is that file's.
// - The log's mirror (LogMirror) lost its name: it is made again before the
//   next commit's frames reach it.
// - The process no longer holds SQLite's locks on the file and its index
//   (something of it opened and closed one of them by hand): another
//   program's close would take itself for the file's last user and fold the
//   log in and remove it from under the application. Asked before every
//   booking (mayCommit): the watch halts (LocksLost), before any other
//   program's doing is met as a foreign log.
// A halt is told to the window once; a file opened afterwards (an import's)
// is followed afresh. Whatever is done to the log, every commit is in its
// mirror too, outside the shop's folder, until the file holds it: the next
// start (LogAtStart) puts the mirror back where the log at the name lacks
// any of it, into the file it was written on only.
//
// The SQLite facts it rests on (its file formats and os_unix.c):
// - A log is read through its index; within one process every connection to
//   a file shares one mapping of the index, and each has the log open by a
//   descriptor of its own: a log whose name is removed lives on for the
//   connections that have it, but no new connection finds it, and SQLite
//   would make a new empty one at the name, read against the old index (a
//   connection of the process opens the log through its second name instead).
// - A hard link is the same file under another name: writing through either
//   writes both, and the file is freed only when its last name goes.
// - The index's header holds the log's salts, its last commit's frame and
//   that frame's checksum; the log's header holds the salts, each frame
//   header the salts and the running checksum. After a crash SQLite reads a
//   log only as far as its frames carry the header's salts and checksums.
// - While a connection holds the write lock no other commit moves the index
//   on; a checkpoint copies frames by the index, reading no frame header.
// - SQLite removes the log at the last connection's close only once every
//   frame is checkpointed into the file.
namespace DatabaseWatch {

enum class Halt { None, Damaged, Moved, LogReplaced, LogOverwritten, LocksLost };

// What the names hold now, for the application.
enum class Standing {
    Ours,     // the followed file, log and index: anything may commit and open the name
    Damaged,  // ours, but nothing more is written into a damaged file; reads go on
    LogLost,  // the log or index lost its name and no second name holds it: a new log first
    Halted,   // the file left its name, another file is at its log's or index's, or its log was written
              // over: the window's connection alone holds the shop; nothing commits or opens the name
};

// Damage is told to the watch by SQLite's error log, which must be set up
// before SQLite starts: called once, before any connection is opened.
void listenToSqlite();

// The window's connection has just opened its file, or started a new log:
// the file, log and index are followed from now, a second name is made for
// each, and the watch starts afresh, unless it halted on that very file.
void follow(SQLite::Database& connection);
// No file is open (closed for an import); what was found stays known until
// the next file is followed.
void forget();
// Every commit of connection (one to the followed file) asks check() first
// and is refused unless it answers Ours.
void checkCommits(SQLite::Database& connection);

// The one question: what the names hold now, putting back a log's or an
// index's name from its second name. True answers from any thread.
Standing check();
// The same, and whether the process still holds SQLite's locks on the file
// and its index (read from the kernel's list of locks): asked before a booking.
Standing checkWithLocks();
// What the last check found, without looking again.
Standing lastFound();
// Why the watch halted, if it did.
Halt halted();
// A second name of the followed log is there (none: its file system takes no links).
bool hasSecondNames();
// Halted on a log written over, whose mirror (LogMirror) reached every commit:
// the next start puts it back.
bool mirrorReachesTheLog();

// Asked before every checkpoint the application runs: the frames it would
// fold into the file are the ones the log's mirror holds. A log written over
// (here, or found so before) is folded in no more: the watch halts.
bool mayFoldTheLog();

// Why the log's mirror is off (its folder gone, unwritable, its disk full);
// none while it is on.
struct MirrorOff {
    QString why;    // the system's words
    QString folder;
};
std::optional<MirrorOff> mirrorOff();

// Why commits are refused (the first finding, or the log lost), in words for
// the person at the till in the language chosen (the log has the details).
QString reason();
// The same in English, for the log.
QString loggedReason();

// A commit or a booking was refused for a halt: refused() is emitted (from any thread).
void tellRefused();

// Halts on another file found at the log's or the index's name.
void haltOnReplacedLog(const QString& detail);

// While one lives on a thread, damage that SQLite meets there belongs to
// another file (one chosen for import, a copy being checked), not the open one.
class ReadingElsewhere {
public:
    ReadingElsewhere();
    ~ReadingElsewhere();
    ReadingElsewhere(const ReadingElsewhere&) = delete;
    ReadingElsewhere& operator=(const ReadingElsewhere&) = delete;
};

// While one lives, the window's connection starts a new log: its commits
// (the file's header) pass, and a log at the name may open, until it ends;
// follow() then names the new one.
class StartingNewLog {
public:
    StartingNewLog();
    ~StartingNewLog();
    StartingNewLog(const StartingNewLog&) = delete;
    StartingNewLog& operator=(const StartingNewLog&) = delete;

private:
    FollowedFile::NewLogAwaited m_awaited;
};

// Tests only: no file followed, nothing found (a test's next file may reuse
// an inode of the last one's).
void forgetForTests();

// Emits on the window's thread: halted() once per followed file, logLost()
// each time the log is found lost, refused() after each booking or commit
// refused for a halt.
class Notifier : public QObject {
    Q_OBJECT
signals:
    void halted();
    void logLost();
    void refused();
    // The log's mirror went off, or came back (mirrorOff()).
    void mirrorChanged();
};
Notifier& notifier();

} // namespace DatabaseWatch
