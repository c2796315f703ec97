#pragma once
#include "core/Result.h"

#include <QString>

// The file operations of the settings page on the live database: export,
// import with a ".backup" copy, and emptying every table. Screens only ask
// and report; the checks and the copies are here. A failure's reason is
// written for the user.
namespace DatabaseFiles {

// The file is a database of this application: it opens as SQLite (read as it
// lies on disk, without locks or side files beside it), PRAGMA quick_check
// answers "ok", and it holds at least one table of the application (the
// tables an earlier layout lacks are made when the file is opened).
Outcome check(const QString& path);
// A copy of a file chosen for import (with the rows of a WAL beside it) put
// beside the live file and check()ed: the copy that importStaged() puts in
// place. Nothing is written beside the chosen file; a refused copy goes.
Outcome stageImport(const QString& chosenPath);
// The staged copy goes (the import was not confirmed).
void dropStagedImport();
// A consistent copy made with SQLite's backup API (a writer on another
// connection can't tear it; rows still only in the live file's write-ahead
// log come along), left with the rollback journal so that it is one whole
// file, written beside the target and renamed into place.
Outcome copyDatabase(const QString& sourcePath, const QString& targetPath);

// The live path followed by ".backup".
QString backupPath();
bool liveDatabaseExists();

// Why the chosen export target can't be used (empty when it can): it must be
// a regular file or not exist, and neither the live file nor one of its
// journal or WAL side files.
QString exportTargetRefusal(const QString& targetPath);
// A copy of the live database at the chosen path; the connection stays open.
Outcome exportTo(const QString& targetPath);

struct Imported {
    bool backupMade = false;
    QString damagedKeptAs; // where a damaged live file was kept aside, byte for byte
};
// Replaces the live database with the staged copy, renamed over it in one
// step (what the old file left beside it goes first). The old file is kept as
// ".backup"; one that can't be read whole (damaged) is kept aside unchanged
// as ".damaged" instead (or ".damaged-<time>" when that name is taken). Then
// the database is opened again (with write-ahead logging, as always) and
// every controller re-reads it. Refused, with nothing touched, while another
// process has the live file open (it would go on writing into the old file's
// removed log).
Result<Imported> importStaged();
// stageImport() and importStaged() in one.
Result<Imported> importFrom(const QString& chosenPath);

// Deletes every row of every table in one transaction: all or nothing. Every
// controller then re-reads its (empty) tables. Refused, like an import, while
// another process has the file open.
Outcome flush();

// Removes what a killed import or export left beside the live file (the
// ".import" copy and its side files, unfinished ".part" copies).
void removeLeftovers();

} // namespace DatabaseFiles
