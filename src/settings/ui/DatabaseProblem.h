#pragma once
#include "core/database/DatabaseCheck.h"
#include "core/database/MovedFile.h"

class QWidget;

#include <QString>

#include <optional>

// What the start says about a database file it can't use, before any page
// opens on it: a file that can't be written or read ends the start; a
// damaged file, one that doesn't agree with its log, or one that isn't this
// application's, is offered Restore Backup until a good copy is in its place
// (the file kept aside, unchanged, with its log) or the user quits. A file
// that doesn't agree with its log may also open alone, its log set aside.
namespace DatabaseProblem {

// The message for the user.
QString describe(const DatabaseCheck::Finding& finding);
// True once the database is open on a usable file.
bool resolveAtStart(const DatabaseCheck::Finding& finding);
// After a run that did not end cleanly: the file and its log checked
// together before anything opens on them, away from the window's thread,
// with the progress shown. Empty when the user quit meanwhile.
std::optional<DatabaseCheck::Finding> checkAfterUncleanEnd(const QString& databasePath);
// A restore or import cut short in an earlier run, before anything else at
// the start: offered to be finished. False when the user quits instead (it
// is left as it is, and asked again at the next start).
bool finishCutRestore();
// Each copy of the bookings kept from this database file while running (in
// this run or an earlier one) that was neither restored nor put aside is
// named at the start, with Restore it (that copy put in place, as an import
// puts a file), Put it aside, or Not now.
void nameKeptCopies();
// Once the database is open at the start: a restore or import an earlier run
// was cut short in before anything of the old file moved is said not to have
// happened, naming the file chosen for it, and offered to be done again (from
// that file, copied and checked again); where that file is no longer there,
// only said. Either way what it left goes.
void sayRestoreNotDone();
// What was kept of a file no longer at its name, and what to do.
QString describeKept(const MovedFile::Kept& kept);
// While running: the file can't be trusted any more (damage met, the file
// no longer at its name); says so, with what to do. A file no longer at its
// name first has what the application holds kept (MovedFile), behind a
// progress panel. Said once per finding, whatever met it first.
void tellHalted(QWidget* parent);
// The shop's file gone from its place with its folder, so that nothing can
// be put there: what the application holds is kept, and where said at once,
// even if said before. What was said.
QString tellFileGone(QWidget* parent);
// A booking was refused: where what the application holds was kept is said,
// unless it has been already (the first refusal may come before the halt is told).
void tellKeptAtRefusal(QWidget* parent);
// From now on, before window closes (the application ends), what the
// application holds of a file or log no longer at its name is kept, and
// said, while there is a window to say it in.
void keepBeforeClosing(QWidget* window);

} // namespace DatabaseProblem
