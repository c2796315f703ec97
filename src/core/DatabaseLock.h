#pragma once
#include <QString>

// One running copy per database file: a kernel lock (flock) on a file beside
// it, held on an open descriptor until the process ends. The kernel lets it
// go with the process however it ends, a kill -9 included, so a copy that was
// killed never stops the next start (the lock file itself stays).
namespace DatabaseLock {

// "<database>.lock".
QString lockPath(const QString& databasePath);
// Takes the lock beside databasePath for the rest of the process (one this
// process holds for another path is let go). False only when another process
// holds it; a lock file that can't be made is logged and lets the start go on.
bool hold(const QString& databasePath);

} // namespace DatabaseLock
