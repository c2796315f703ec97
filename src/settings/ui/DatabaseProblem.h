#pragma once
#include "core/DatabaseCheck.h"

#include <QString>

// What the start says about a database file it can't use, before any page
// opens on it: a file that can't be written ends the start; a damaged file,
// or one that isn't this application's, is offered Restore Backup until a
// good copy is in its place (the file kept aside, unchanged) or the user quits.
namespace DatabaseProblem {

// The message for the user.
QString describe(const DatabaseCheck::Finding& finding);
// True once the database is open on a usable file.
bool resolveAtStart(const DatabaseCheck::Finding& finding);

} // namespace DatabaseProblem
