#pragma once
#include "core/database/FileId.h"

#include <QObject>
#include <QString>

#include <optional>

namespace SQLite { class Database; }

// Watches the open database file, its log and the log's index while the
// application runs.
//
// Once a read or a write meets damage (SQLite's "corrupt" or "not a
// database", on any connection and thread), or the file at the database's
// name is no longer the file that is open (moved, removed, replaced, its
// folder renamed or removed), the watch halts: nothing more is written into
// the file (every commit of every checked connection is refused: a booking
// is rolled back whole, a sync or a push writes nothing), nothing opens the
// name again (a worker, a checkpoint: the VFS refuses any file there but the
// one open), and the window is told once. A file opened afterwards (an
// import's) is watched afresh.
//
// Once the log or its index at the name is not the one the window's
// connection writes (removed by hand, by a clean-up or file-sync tool), the
// log is away: the window's connection would go on writing into a log that
// no name holds, and a crash would lose it. Until LostLog puts a new log at
// the name, every commit is refused and nothing opens the name to a log of
// its own; the window is asked once to do so. Where another file was put at
// the log's or the index's name, the watch halts instead (LogReplaced), once
// the held log is in the file.
namespace DatabaseWatch {

enum class Halt { None, Damaged, Moved, LogReplaced };

// Damage is told to the watch by SQLite's error log, which must be set up
// before SQLite starts: called once, before any connection is opened.
void listenToSqlite();

// The file connection has just opened, or its new log (the window's
// connection, once it has read): its name as SQLite gives it, which file it
// is, and the log and index beside it. The watch starts afresh, unless it
// halted on that very file before.
void follow(SQLite::Database& connection);
// No file is open (closed for an import); what was found stays known until
// the next file is followed.
void forget();
// Makes connection (one to the followed file) refuse its commits while the
// watch is halted or the log is away, and check before each commit that the
// file, its log and its index at the name are still the ones open: a commit
// into a moved file, or into a log no name holds, would be lost.
void checkCommits(SQLite::Database& connection);
// Whether the file, its log and its index at the name are still the ones
// followed. The file gone or another: the watch halts (Moved). Its log or
// index gone or another: the log is away. For what is about to open the name
// or write beside it, or commit. True when no file is followed.
bool confirm();
// The log or its index at the name was found not to be the one followed,
// and no new log has been put there yet.
bool logAway();
// Commits are refused now: the watch halted, or the log is away.
bool refusingCommits();
// The names no longer hold what the window's connection holds (the file
// moved, its log away or another file in its place): that connection alone
// has it all, and nothing else may open the name.
bool nameLost();
// Halts on another file found at the log's or the index's name, once the
// log the window's connection held is in the file.
void haltOnReplacedLog(const QString& detail);

// The file followed, and the files SQLite keeps beside it, as they were
// when it was followed.
struct Followed {
    QString path; // as SQLite names it
    FileId file;
    std::optional<FileId> log;
    std::optional<FileId> index;
};
std::optional<Followed> followed();

Halt halted();
// Why commits are refused (the first finding, or the log away), in words for
// the person at the till in the language chosen (the log has the details).
QString reason();
// The same in English, for the log.
QString loggedReason();

// While one lives on a thread, damage that SQLite meets there belongs to
// another file (one chosen for import, a copy being checked), not the open one.
class ReadingElsewhere {
public:
    ReadingElsewhere();
    ~ReadingElsewhere();
    ReadingElsewhere(const ReadingElsewhere&) = delete;
    ReadingElsewhere& operator=(const ReadingElsewhere&) = delete;
};

// While one lives, the window's connection starts its new log: its commits
// (the file's header) pass. From its making the VFS lets a log at the name
// open, until follow() names the new one.
class StartingNewLog {
public:
    StartingNewLog();
    ~StartingNewLog();
    StartingNewLog(const StartingNewLog&) = delete;
    StartingNewLog& operator=(const StartingNewLog&) = delete;
};

// Tests only: no file followed, nothing found (a test's next file may reuse
// an inode of the last one's).
void forgetForTests();

// Emits on the window's thread: halted() once per followed file, logAway()
// once each time the log is found away.
class Notifier : public QObject {
    Q_OBJECT
signals:
    void halted();
    void logAway();
};
Notifier& notifier();

} // namespace DatabaseWatch
