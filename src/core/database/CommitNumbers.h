#pragma once

struct sqlite3;

// One connection's numbers for its transactions, handed to the numbering's
// triggers (FileStates) through two functions: diru_unnumbered(), the
// trigger's condition, whether the transaction under way still lacks its
// state in "file_states"; and diru_number(), the state the trigger then
// writes (never null: the trigger's insert takes the conflict clause of the
// statement that fired it), first moving every state but the last among the
// past ones when the whole log is in the file, or writing the mark in a file
// without states.
//
// A transaction's state is in once the trigger wrote it, until something
// may have undone it: a rollback (the rollback hook), the statement that
// wrote it failing part-way (no change counted when the next statement
// starts), or a ROLLBACK TO (the next statement's text). Only then does
// diru_unnumbered() read a table: the last state, which says whether the
// state is in still. A new transaction is told by the connection's data
// version, which every commit moves on, looked at as each statement the
// connection runs itself starts (the trace's text is then sqlite3_sql()'s).
namespace CommitNumbers {

// The state a log grown from a file without states starts from: a mark, as
// every state a transaction gets is odd.
constexpr long long kWithoutStates = 0;

// How many of the states a file went through before the log it grows now it
// keeps, at least (FileStates' past states): weeks of a busy till's commits.
constexpr long long kPastStates = 20000;

// Installs the two functions, the statement trace and the rollback hook on
// db; nothing when they are installed already. Throws SQLite::Exception when
// SQLite refuses one of them, leaving none.
void install(sqlite3* db);

} // namespace CommitNumbers
