#pragma once
#include <QString>

// The shop's database file and the files kept beside it (its log, its index,
// its journal, the second names, the lock file), however a path names them.
// Nothing of the process opens them by hand while it runs: closing any
// descriptor of a file lets go of every POSIX lock the process holds on it,
// SQLite's included, and a file written there takes the shop's place.
namespace LiveFiles {

// Whether path is one of them: by name (its folder's links resolved; nothing
// need be there yet), or as the file there now (a link from elsewhere, the
// file followed after it moved), by device and inode.
bool reaches(const QString& path);
// Whether path is the database file itself, the same way.
bool isTheFile(const QString& path);

} // namespace LiveFiles
