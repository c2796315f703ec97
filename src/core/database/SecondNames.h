#pragma once
#include "core/database/FollowedFile.h"

#include <QString>

#include <functional>

// A second name (a hard link) for the log and for its index, in a folder of
// the application's own beside the database (SideFiles::secondNamesOf), from the
// moment the window's connection follows them until a normal close: removing
// the log's name (by hand, a clean-up or file-sync tool) then frees nothing,
// whenever the process ends. While running the name is put back from the
// second one; at the start a log under its second name without its own is
// put back and judged like any log. Where the file system takes no links,
// none is made and the log that loses its name is checkpointed into the file instead (NewLog).
namespace SecondNames {

// Links the followed log and index (those the record names) under their
// second names. False where none could be made (no links on this file
// system); an earlier second name of another file is moved aside, never removed.
bool make(const FollowedFile::Record& followed);
// Whether the followed log's second name is there now.
bool made(const FollowedFile::Record& followed);

enum class PutBack {
    Done,    // the name holds the followed file again (or never lost it)
    Taken,   // another file is at the name: it is left as it is
    NoSecondName, // no second name holds the followed file
};
// The followed log's (or index's) name, lost, linked again to the file its
// second name holds.
PutBack putBackLog(const FollowedFile::Record& followed);
PutBack putBackIndex(const FollowedFile::Record& followed);

// After the connection closed. The second names go where the names still
// hold the same files, or where the log was checkpointed whole into the file
// (SQLite then removed it): otherwise they stay for the next start.
void release(const QString& databasePath, bool logInFile);

// The second names go (they hold nothing worth keeping: another program wrote
// over the log).
void drop(const FollowedFile::Record& followed);
// The followed log and index leave the name, their second names with them,
// where they are still the followed files (the file itself left its name, and
// what they held is kept elsewhere).
void dropAll(const FollowedFile::Record& followed);

struct AtStart {
    QString movedAside; // another file found at the log's name, moved aside for the log under its second name
    QString failure;    // why that log could not be put back (it stays under its second name)
};
// Before anything opens the file: a log or index under its second name
// without its own is put back at it; one whose name holds another file has
// that file moved aside (a log) or is let go (an index, which SQLite makes anew). Where the
// name holds the same file, the second name goes: the run makes its own.
AtStart atStart(const QString& databasePath);

// Tests only: the links are made through link instead (an error number or 0),
// as on a file system without links; empty: the system's again.
void setLinkForTests(const std::function<int(const char* from, const char* to)>& link);

} // namespace SecondNames
