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
// (the file kept aside, unchanged, with its log) or the user quits.
namespace DatabaseProblem {

// The message for the user.
QString describe(const DatabaseCheck::Finding& finding);
// True once the database is open on a usable file.
bool resolveAtStart(const DatabaseCheck::Finding& finding);
// After a run that did not end cleanly: the file and its log checked
// together before anything opens on them, away from the window's thread,
// with the progress shown. Empty when the user quit meanwhile.
std::optional<DatabaseCheck::Finding> checkAfterUncleanEnd(const QString& databasePath);
// What was kept of a file no longer at its name, and what to do.
QString describeKept(const MovedFile::Kept& kept);
// While running: the file can't be trusted any more (damage met, the file
// no longer at its name); says so, with what to do. A file no longer at its
// name first has what the application holds kept (MovedFile), behind a
// progress panel.
void tellHalted(QWidget* parent);

} // namespace DatabaseProblem
