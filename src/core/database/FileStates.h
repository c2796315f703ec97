#pragma once
namespace SQLite { class Database; }

// The states of the database file, so that a log is only ever read into the
// file it was written on. Every commit that changes a row, whoever makes it,
// adds a new random number to the file's states ("file_states") and makes it
// the last one ("last_file_state", one row on one page). The first commit
// made while the whole log is in the file (after a start, after a complete
// checkpoint) first drops every state but the last: the state the log grows
// from. So the file read alone ends with the state last folded into it (a
// checkpoint cut short leaves one of the log's own), and read with its log it
// lists the state the log grew from and those of the log's commits: the two
// are a pair when the one is among the others.
namespace FileStates {

// Makes the two tables when they are missing (inside the caller's
// transaction).
void createTables(SQLite::Database& db);

// Numbers the commits of connection (to a file with the tables): temporary
// triggers on every table of the file, and the functions they call. Tables
// made later need another call. Commits nothing into the file; inside the
// caller's transaction, part of it.
void number(SQLite::Database& connection);

enum class Pairing {
    Paired,   // the log was written on the file's state
    Apart,    // the log was written on another state of the file, or another file
    Unknown,  // no states to compare (a file of an earlier version), or unreadable
};
// Whether the file, read alone (fileAlone) and with the log beside it
// (withLog), and that log are a pair.
Pairing pairing(SQLite::Database& fileAlone, SQLite::Database& withLog);

} // namespace FileStates
