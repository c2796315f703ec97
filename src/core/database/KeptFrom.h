#pragma once
#include <QString>

namespace SQLite { class Database; }

// A whole copy of the bookings (MovedFile) says which database file it was
// kept from: one row in a table of its own, written on the copy's connection
// once its pages are copied, where nothing numbers commits (FileStates), so
// the file's states are the source's. A start names a copy only to that file.
namespace KeptFrom {

inline constexpr char kTable[] = "kept_from";
inline constexpr char kPathColumn[] = "database_path";

// False, and logged, when the row could not be written: the copy still holds
// every booking, only no start names it.
bool write(SQLite::Database& copy, const QString& databasePath);

} // namespace KeptFrom
