#pragma once
#include <QString>

#include <SQLiteCpp/Database.h>

// The application's database file (OfflineDB's path) as faults leave it: a
// run that did not end cleanly (rows only in the log), a power cut in the
// middle of a checkpoint (the file torn, its log whole), an older copy put
// back by hand beside a killed run's log, pages a disk fault overwrote.
namespace FileFaults {

// The application's schema in the file, then `rows` customers committed in
// one transaction that only the log beside it holds (the connection ends
// without a checkpoint, as a killed run's does). No connection stays open.
void commitIntoTheLog(int rows);

// What of the log's pages a checkpoint cut short got into the file.
enum class Tear { HalfOfTheCommit, HeaderPageOnly, EveryOtherPage };
// Writes those pages of the log into the file, as the checkpoint had, and
// drops the log's index (it does not survive a power cut).
void tear(Tear how);

// An older copy of the file put back in its place, beside the log of a run
// killed later: the log was written for the file as it stood after rows the
// copy lacks. The copy is also left as olderCopy. No connection stays open.
void olderCopyBesideTheLog(const QString& olderCopy);

// An earlier copy of the file's log put back beside the file, which went on
// from it: every commit of that log is in the file, which holds `rows`
// customers (the log has the first half of them). No connection stays open.
void earlierLogBesideTheFile(int rows);

// A log written on another copy of the application's file (its commits
// unnumbered, as an earlier version's), put beside the file, whose pages have
// moved since: read with that log the file is damaged, read alone it is
// sound (rows / 2 customers). No connection stays open.
void anotherShopsLogBesideTheFile(int rows);

// Overwrites the last `pages` leaf pages of table in the file itself, as a
// disk fault would, and makes the open connection forget the pages it holds:
// the next read of them meets the damage. Needs the database open.
void damageTheLastLeavesOf(const char* table, int pages);

// The application's file with its schema, as a clean end leaves it (no log).
// No connection stays open.
void newShopFile();

// A connection to the application's file (OfflineDB's path) as a run that
// is then killed leaves it: its commits numbered as the application's, its
// log folded into the file only when it says so, never at its close.
SQLite::Database aRunToBeKilled();

// Copies the file byte for byte (from the file alone, not its log).
void copyFile(const QString& from, const QString& to);

// Adds customers first..last in one booking on the open database.
void addCustomers(int first, int last);

} // namespace FileFaults
