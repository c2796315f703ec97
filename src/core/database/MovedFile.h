#pragma once
#include <QString>

#include <functional>
#include <optional>

// The database file open is no longer at its name (moved, removed, replaced,
// its folder renamed or removed): every booking said "saved" is kept from
// what the window's connection still holds, and nothing of the running
// application's log or index is left at the name for a later start to read
// into another file. Where the file still has a name, its log is folded into
// it (it then stands whole wherever it went); where it has none, a whole copy
// is written beside the database (or, with the folder gone, in the user's
// documents), under a name no start takes for the database.
namespace MovedFile {

struct Kept {
    QString path;    // the name the file must go back to
    QString movedTo; // where the file is now, whole; empty when it has no name
    QString copy;    // the whole copy; empty when none was needed
    QString failure; // why the bookings could not be kept (the log stays then)
    bool bookingsKept() const { return failure.isEmpty(); }
};

// How far a copy is: done of total pages.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Keeps what is held, once per file followed (later calls answer as the
// first did); none while the watch has not found the file moved. With every
// worker stopped; may run on any one thread, since the window's connection
// is used by nothing else meanwhile (its bookings are refused).
std::optional<Kept> keep(const Progress& progress = {});

// Tests only: forgets what was kept.
void forgetForTests();

} // namespace MovedFile
