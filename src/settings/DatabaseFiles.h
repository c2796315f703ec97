#pragma once
#include <QString>

// The file operations of the settings page on the live database: export,
// import with a ".backup" copy, and emptying every table. Screens only ask
// and report; the checks and the copies are here.
namespace DatabaseFiles {

struct Result {
    bool ok = false;
    QString error; // why it failed, for the user
};

// The file opens as an SQLite database and PRAGMA quick_check answers "ok".
Result check(const QString& path);
// A consistent copy made with SQLite's backup API (a writer on another
// connection can't tear it), written beside the target and renamed into place.
Result copyDatabase(const QString& sourcePath, const QString& targetPath);

// The live path followed by ".backup".
QString backupPath();
bool liveDatabaseExists();

// A copy of the live database at the chosen path; the connection stays open.
Result exportTo(const QString& targetPath);

struct ImportResult : Result {
    bool backupMade = false;
};
// Replaces the live database with the chosen file. Nothing is touched unless
// the file checks out; the old file is kept as ".backup"; the new one is
// written beside the live file and renamed over it in one step. On success the
// connection is closed: the imported data is used from the next start.
ImportResult importFrom(const QString& chosenPath);

// Deletes every row of every table in one transaction: all or nothing.
Result flush();

} // namespace DatabaseFiles
