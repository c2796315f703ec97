#pragma once
#include "core/database/WholeCopy.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the window's connection holds that no file at a name would keep: the
// database file open is no longer at its name (moved, removed, replaced, its
// folder renamed or removed), another file is at its log's name, or its log
// lost its name and no new one could be started. What that connection holds
// is kept where it can be (the failure says why where it can't), and nothing
// of the running application's log or index is left at a name the file no
// longer has, for a later start to read into another file. Where the file
// still has a name, its log is checkpointed into it (it then stands whole
// wherever it went); where it has none, or that name is in a Trash folder
// (emptied, it would be gone), or the log is held back there, a whole copy
// is written beside the database (or, with the folder gone, in the user's
// documents), under a name no start takes for the database, saying which
// file it was kept from (KeptFrom). A log written over by another program
// holds nothing to keep, and a log that lost its name needs no copy while its
// mirror (LogMirror) holds it whole.
namespace MovedFile {

struct Kept {
    QString path;    // the name the file must go back to
    QString movedTo; // where the file is now, whole; empty when it has no name
    bool inTrash = false; // movedTo is in a Trash folder
    QString copy;    // the whole copy; empty when none was needed
    QString failure; // why the bookings could not be kept, in the language chosen
    bool bookingsKept() const { return failure.isEmpty(); }
};

// How far a copy is: done of total pages.
using Progress = WholeCopy::Progress;

// Keeps what is held; none while there is nothing to keep (the file and its
// log at their names). Once kept, later calls for the same file answer as
// the first did; a failure is tried again at the next call. With every
// worker stopped; may run on any one thread, since the window's connection is
// used by nothing else meanwhile (its bookings are refused).
std::optional<Kept> keep(const Progress& progress = {});

// What was last kept, if anything was, in this run.
std::optional<Kept> lastKept();

// Where a whole copy goes when the database's own folder can't take it, in
// the order tried: the user's documents, then the home folder.
QStringList foldersAway();
// Whether fileName (without its folder) is a name a whole copy of the
// database at databasePath is given.
bool isCopyName(const QString& databasePath, const QString& fileName);

// Tests only: forgets what was kept.
void forgetForTests();

} // namespace MovedFile
