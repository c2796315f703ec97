#pragma once
#include <QString>

// One running copy per database file: a kernel lock (flock) on a file beside
// it, held on an open descriptor until the process ends. The kernel lets it
// go with the process however it ends, a kill -9 included, so a copy that was
// killed never stops the next start (the lock file itself stays). The lock
// file outlives imports, which put a new database file in place.
namespace DatabaseLock {

enum class Hold {
    Held,          // this process holds the lock
    HeldElsewhere, // another running copy holds it
    Unavailable,   // the lock file can't be made or opened: the rule can't be kept
};

// "<database>.lock".
QString lockPath(const QString& databasePath);
// Takes the lock beside databasePath for the rest of the process (one this
// process holds for another path is let go). A lock file this user may read
// but not write (another user's) still locks: flock needs no write access.
// When it is Unavailable, why says so, for the user.
Hold hold(const QString& databasePath, QString* why = nullptr);

} // namespace DatabaseLock
