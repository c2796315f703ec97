#pragma once
#include <QString>

// One running copy per database file: kernel locks (flock), held on open
// descriptors until the process ends. The kernel lets them go with the
// process however it ends, a kill -9 included, so a copy that was killed
// never stops the next start (the lock file itself stays).
//
// Two locks, both found from the file's real path (links resolved), so that
// any path reaching the file finds them: one on "<database>.lock" beside it,
// which holds before the database file exists and across an import, and one
// on the database file itself, which holds even when the lock file is
// removed or replaced while a copy runs. On a local file system flock and
// SQLite's own POSIX locks don't meet. Over NFS, Linux turns flock into a
// POSIX lock of the whole file: a second copy is still kept out, and since
// the file's descriptor is never closed while SQLite may have the file open
// (closing any descriptor of a file lets go of the process's POSIX locks on
// it, SQLite's included), none of SQLite's locks is lost.
namespace DatabaseLock {

enum class Hold {
    Held,          // this process holds the lock
    HeldElsewhere, // another running copy holds it
    Unavailable,   // the lock file can't be made or opened: the rule can't be kept
};

// "<database>.lock" beside the file's real path.
QString lockPath(const QString& databasePath);
// Whether another running copy holds the file: asked without making or
// changing anything beside it (no lock file is made). Called before this
// process opens the file.
bool heldElsewhere(const QString& databasePath);
// Takes both locks for databasePath (the file's own only when the file
// exists) for the rest of the process (ones this process holds for another
// file are let go). A lock file this user may read but not write (another
// user's) still locks: flock needs no write access. When it is Unavailable,
// why says so, for the user.
Hold hold(const QString& databasePath, QString* why = nullptr);
// Once the database file exists or was replaced (an import renames another
// over it), its own lock is taken again on the file now at the path, by a
// process that holds the lock file for it (hold()). Called with no connection
// of the process open on the file it replaced. HeldElsewhere: another copy
// holds the file now at the path.
Hold holdFile(const QString& databasePath);

} // namespace DatabaseLock
