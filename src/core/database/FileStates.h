#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace SQLite { class Database; }

// The states of the database file, so that a log is only ever read into the
// file it was written on. Every commit that changes a row, whoever makes it,
// adds a new random number to the file's states ("file_states"); the one
// with the highest seq is the file's last state. The first commit made while
// the whole log is in the file (after a start, after a complete checkpoint)
// first moves every state but the last to the past states
// ("past_file_states", those of the file's last twenty thousand commits or
// so): the state the log grows from stays. So the file read alone ends with
// the state last folded into it (a checkpoint cut short leaves one of the
// log's own), and read with its log it lists the state the log grew from and
// those of the log's commits: the two are a pair when the one is among the
// others. A file without states (made before the numbering, or rewritten by
// another program) grows its first log from a mark (0); a log grown from a
// file's state is not its pair.
//
// The seq of the states only grows along a file's commits, and every copy of
// the file goes on from the states it was copied with, each with states of
// its own: a file went through a log's last commit when it holds that state
// at that seq, whatever it went through since; where it holds another state
// there, or never got that far, it did not.
//
// What this rests on, of SQLite: a connection's data version moves with every
// commit it makes (a new transaction gets a new number); the log index's
// count of frames copied into the file, read while holding the write lock,
// only grows until the log starts over (the whole log is in the file when it
// equals the last frame); and after a crash SQLite reads the file with every
// whole commit of the log, so the states read with the log are those of the
// commits that count. It tells a file from a copy of another of its states,
// not a copy taken by hand while a checkpoint writes the file: such a copy
// may be torn, and reads as whatever its pages hold (back up with Export
// Database, or while the application is closed).
namespace FileStates {

// Before SQLite starts: a statement's journal is kept in memory up to a
// size that a booking's or a merge's statements stay within. Every statement
// that writes on a numbered connection keeps one, and one spilled to a file
// stays a file for the rest of its transaction.
void beforeSqliteStarts();

// Makes the tables of states and past states when they are missing, and
// drops the table an earlier version kept the last state in (no longer
// written: an earlier version reading it would take it for the file's
// state), inside the caller's transaction.
void createTable(SQLite::Database& db);

// Whether table is the states' own (the past states' too): an emptying of
// the file keeps it.
bool isOwnTable(const QString& table);

// Numbers the commits of connection (to a file with the table): temporary
// triggers on every table of the file that can have them, and the functions,
// statement trace and rollback hook they rely on (SQLite keeps one trace and
// one rollback hook per connection: they are the numbering's). A table made
// later needs another call; a second call adds only what is missing. Commits
// nothing into the file; inside the caller's transaction, part of it. Throws
// when the numbering could not be set up, leaving the connection unnumbered.
void number(SQLite::Database& connection);

enum class Pairing {
    Paired,   // the log was written on the file's state
    Apart,    // the log was written on another state of the file, or another file
    Unknown,  // no states to compare (a file of an earlier version), or unreadable
};
// Whether the file, read alone (fileAlone) and with the log beside it
// (withLog), and that log are a pair.
Pairing pairing(SQLite::Database& fileAlone, SQLite::Database& withLog);
// The root page of the states' table in file (0: it has none). Their rows:
// seq, the rowid, and state, an integer.
int statesRoot(SQLite::Database& file);
// Whether the file has a state at all.
bool hasStates(SQLite::Database& file);

// A row of the states' table.
struct Row {
    qint64 seq = 0;
    qint64 state = 0;
};

enum class Passage {
    Through,   // the file holds that state at that seq
    Elsewhere, // another state at that seq, or it never got that far
    Forgotten, // it no longer keeps the states of that far back, or has none
};
// What the file (read alone) says of the state at its seq: a log whose last
// state it is has every commit of it in the file when it went through it.
Passage passage(SQLite::Database& fileAlone, const Row& state);
// The states' rows on a page as it lies in a file or a log, a leaf of the
// table (rows of seq, the rowid, and state, an integer). With strict, none
// unless every row on the page is one (so a page of another table has none).
std::vector<Row> rowsOnPage(const QByteArray& page, bool strict);
// Whether the log read through logFd grew from a state of a file, not from
// a file without states: the earliest of the states its commits wrote (the
// pages of states among its frames) is not the mark. False when it holds no
// states (a log of an earlier version).
bool logGrownFromAState(int logFd);
// The states the log read through logFd holds (the pages of states among its
// whole commits' frames, each as its last commit left it), by seq: the state
// it grew from first, then one for each of its commits that changed a row.
std::vector<Row> statesInLog(int logFd);
// The file's last state, read alone; none when it has none.
std::optional<qint64> lastState(SQLite::Database& fileAlone);

} // namespace FileStates
