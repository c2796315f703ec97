#pragma once
#include "core/Result.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// The file operations of the settings page on the live database: export,
// import with a ".backup" copy, and emptying every table. Screens only ask
// and report; the checks and the copies are here. A failure's reason is
// written for the user.
namespace DatabaseFiles {

// How far a long copy is: done of total bytes (total 0: no measure).
using Progress = std::function<void(qint64 done, qint64 total)>;
// Runs a piece of file work and gives back its outcome: the screens run it
// away from the window's thread (the copies of a large file take seconds),
// with the window live meanwhile. Empty: it runs where it is called.
using Aside = std::function<Outcome(const std::function<Outcome()>& work)>;

// The file is a database of this application: read with a log beside it
// (a copy staged for import has none), it opens as SQLite and holds at least
// one table of the application (the tables an earlier layout lacks are made
// when the file is opened); read alone as it lies on disk, without locks or
// side files, PRAGMA quick_check answers "ok".
Outcome check(const QString& path);
// A copy of a file chosen for import (with the rows of a WAL beside it) put
// beside the live file and check()ed: the copy that importStaged() puts in
// place. A kept copy's mark of the file it was kept from is not copied
// (KeptCopies). Nothing is written beside the chosen file; a refused copy goes. It
// touches no connection of the process: it may run on any thread, and stops
// (refused) when stop turns true.
Outcome stageImport(const QString& chosenPath, const Progress& progress = {}, const std::atomic_bool* stop = nullptr);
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
// a regular file or not exist, and neither the live file nor a file kept
// beside it, by any name (LiveFiles).
QString exportTargetRefusal(const QString& targetPath);
// Whether there is a database to export: the live file, or what the
// application still holds of a file no longer at its name.
bool canExport();
// A copy of the live database at the chosen path; the connection stays open.
// A file no longer at its name is copied from what the application holds.
Outcome exportTo(const QString& targetPath);

struct Imported {
    bool backupMade = false;
    QString damagedKeptAs; // where a live file not to be opened was kept aside, byte for byte
    QString keptFile; // what is there of it: the file (empty for a log without its file)
    QString keptLog;  // and its log, when it has one with rows
};
// Replaces the live database with the staged copy, renamed over it in one
// step. The old file is kept as ".backup" (a copy through SQLite, its log
// folded in). One not to be opened (damaged, not agreeing with its log,
// found damaged while running, not a database, another program's) is
// instead moved aside unchanged with its log and index, named for what it is
// (".damaged", ".mismatched", ".not-a-database", ".foreign"; with the time
// when that name is taken). All or nothing: a new file that can't be put in
// place gives the old one its place back; a note beside the database, naming
// chosenPath, from before the backup is made until the new file is in place
// lets the next start finish a swap cut short (restoreCutShort()) or say that
// the restore did not happen (restoreNotDone()); once the new file is in
// place it stays until the session has ended (sessionEnded()), so that a
// start after a run cut short meanwhile ends it. Then the database is opened again
// (with write-ahead logging, as always) and every controller re-reads it.
// Refused, with nothing touched, while another process has the live file
// open (it would go on writing into the old file's removed log). The copies
// and moves run through aside.
Result<Imported> importStaged(const QString& chosenPath, const Aside& aside = {});
// A restore or import cut short (the process killed, the power gone) after
// the old file began to move aside and before the new one was in place, as
// the next start finds it beside the database.
struct CutRestore {
    QString staged; // the checked copy that was being put in place
    QString keptAs; // where the old file, its log and index were going; empty: nowhere
    QString chosen; // the file chosen to be put in place
};
// Asked at the start before anything else beside the database is touched.
// What a restore cut short left to finish; none when there is nothing to
// finish (the new file is already in place; or nothing of the old file had
// moved: the old file is as it was, and the restore waits for
// restoreNotDone(), or, naming no file chosen, its copy goes).
std::optional<CutRestore> restoreCutShort();
// What is left of the old file at the name goes where the rest went, and the
// checked copy takes its place (nothing is open on either yet).
Result<Imported> finishRestore(const CutRestore& cut);
// A file was put in place, and the run ended before its session did (the
// note says so): the start ends it.
bool placedBeforeItsSessionEnded();
// The session of a file put in place has ended: the note goes.
void sessionEnded();
// A restore or import cut short before anything of the old file moved (while
// the old file's backup was made, or before the copy was renamed into
// place): the file that was chosen for it. Its note and copy stay until
// forgetRestoreNotDone(), or another restore.
std::optional<QString> restoreNotDone();
void forgetRestoreNotDone();

// The live file's folder is gone (renamed or removed while running): no
// file can be put in its place.
bool folderGone();

// The log beside the live file (with its index) set aside byte for byte,
// under a name no start reads as a log; the file then opens alone. For a
// file that does not agree with its log, before anything opens it. The log's
// name now.
Result<QString> setLogAside();

// stageImport() and importStaged() in one, for a caller with no session to end.
Result<Imported> importFrom(const QString& chosenPath);

// Deletes every row of every table in one transaction: all or nothing. Every
// controller then re-reads its (empty) tables. Refused, like an import, while
// another process has the file open.
Outcome flush();

// Tests only: the renames of an import go through rename instead (a failure
// in the middle of the swap); empty: the system's again.
using Renamer = std::function<Outcome(const QString& from, const QString& to)>;
void setRenameForTests(const Renamer& rename);

// Removes what a killed import or export left beside the live file (the
// ".import" copy and its side files, unfinished ".part" copies).
void removeLeftovers();

} // namespace DatabaseFiles
