#pragma once
#include "core/database/FileId.h"

// Whether this process still holds SQLite's POSIX locks on a database file
// and on its log's index, as the kernel lists them (/proc/locks). In
// write-ahead logging an open connection that has read keeps a shared lock
// on the file and a read lock on the index's dead-man byte for as long as it
// is open. A POSIX lock belongs to the process: closing any other descriptor
// of either file (a file dialog reading it for an icon) lets them go without
// a word, and another program's close then takes itself for the file's last
// user (it folds the log in and removes the log and its index).
namespace OwnLocks {

enum class Standing {
    Held,    // a POSIX (or OFD) lock of this process on each of them
    Lost,    // none on one of them, or on both
    Unknown, // the kernel's list can't be read
};

// Files are told by inode number among this process's own lines: on some
// file systems (btrfs) the device the list names is not the one stat gives.
// Flock lines (the application's own lock on the file) don't count, nor
// lines of a lock still waited for. listPath is the kernel's list but for tests.
Standing of(const FileId& file, const FileId& index, const char* listPath = "/proc/locks");

} // namespace OwnLocks
