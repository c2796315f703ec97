#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace SQLite { class Database; }

// Whether a database file can be used, found before anything opens it for
// writing: a file that can't be used is named and left exactly as it is. The
// file is judged as SQLite will read it, with the log beside it: a file torn
// by a power cut during a checkpoint is whole again with its log, and opens.
namespace DatabaseCheck {

// How long a read waits for another process's short write to commit.
constexpr int kOtherWriterWaitMs = 1000;

enum class Verdict {
    Usable,
    NotWritable,  // the file, a file SQLite keeps beside it, or its folder
    NotADatabase, // not an SQLite file at all
    Damaged,      // an SQLite file that can't be read whole, even with its log
    LogDisagrees, // the log beside the file was written on another state of it, or on another file
    LogWithoutFile, // a log with commits in it, beside no file or an empty one
    Foreign,      // a sound database holding none of this application's tables
    Unreadable,   // it could not be read for another reason (the disk, memory, a lock held elsewhere)
};

struct Finding {
    Verdict verdict = Verdict::Usable;
    QString path;   // the file or folder concerned
    QString detail; // for Unreadable, the reason in plain words; otherwise the system's own, for the log
    bool usable() const { return verdict == Verdict::Usable; }
};

// The folder, the file and the files beside it can be read and written by
// this user (a missing file only needs its folder). A side file of this user
// that a run on a read-only file left read-only gets the file's permissions
// back, so a file made writable again works.
Finding access(const QString& databasePath);

// The file with its log, read the way SQLite will read it (the log replayed,
// a hot journal played back) and never checkpointed: it opens as SQLite, its
// schema and the first page of each of the application's tables read, and it
// holds at least one of them. A file SQLite takes for empty is a new shop's,
// unless it is a log without its file. A file that can't be read with its
// log but reads alone does not agree with the log. Reads a few pages only;
// the log's index is left as it was.
Finding contents(const QString& databasePath);

// What the file's own states say of the commits of a log that does not
// agree with it, from the state of the log's last commit (read from the
// log's own pages) and the states the file alone went through.
enum class LogCommits {
    InFile,    // every one (an earlier copy of the log put back beside the file that went on from it)
    NotInFile, // not its last: the log was written on another copy of the file, or on another file
    Untold,    // the file keeps no states of that far back, or the log's last state can't be read
};
// Of the log beside the file.
LogCommits logCommits(const QString& databasePath);
// Of the log read through logFd (one kept elsewhere).
LogCommits logCommits(const QString& databasePath, int logFd);
// Every commit of the log read through logFd is in the file.
bool commitsInFile(const QString& databasePath, int logFd);

// A rollback journal beside a file in write-ahead logging whose header is
// zeroed, so that SQLite would never play it back (what a renewal of the log
// cut short leaves), is removed. Any other journal stays as it is.
void removeStaleJournal(const QString& databasePath);

// A log with rows in it lies beside the file (at its name, or held under a
// second name): the last run did not end cleanly (a clean end checkpoints the
// log into the file and removes it).
bool logLeftBehind(const QString& databasePath);
// SQLite takes the file for empty: none, or of no page (zero bytes, or one,
// which its unix layer counts as none). It deletes a log beside such a file
// as it opens it.
bool takenForEmpty(const QString& databasePath);
// A log with rows beside a file SQLite takes for empty: its bookings are in
// the log alone. Asked before anything opens a file with its log: nothing
// opens it then, and the log stays byte for byte.
bool logWithoutFile(const QString& databasePath);

// Progress of a long check: how much is done of the whole (the same units),
// told from the check's own threads.
using Progress = std::function<void(qint64 done, qint64 total)>;
// The file and its log, checked together: first whether it is a log
// without its file, then whether the log was written
// on the file's state (FileStates; a file or log of an earlier version
// carries no states and is judged by what follows alone), then page by page
// and index by index (SQLite's integrity check, table by table on a few
// threads side by side, and the file's own structure), which finds damage.
// Damage with the log, where the file alone reads, is a file that does not
// agree with its log. Read-only, never checkpointed (the log's index is left
// as it was); for a file nothing writes meanwhile.
// Progress is told from the start, estimated within each table. Returns
// Usable when stop turned true before the end. Runs on any thread; takes a
// minute or two on a large shop's file.
Finding thorough(const QString& databasePath, const Progress& progress, const std::atomic_bool& stop);

// A read-only connection to the file as it lies on disk: no lock, no
// write-ahead log or index made beside it, nothing ever written.
SQLite::Database openAsIs(const QString& path);

// How many of the application's tables the file behind db holds.
int knownTables(SQLite::Database& db);

} // namespace DatabaseCheck
