#pragma once
#include <QString>

#include <memory>

namespace SQLite { class Database; }

// A connection that holds the database file for this process alone, for what
// may not run beside another program's connection: replacing the file (its
// log and index beside it go too) or emptying it. Opened once every
// connection of this process is closed (the window's and every worker's).
namespace SoleConnection {

// Null when another process has the file open: SQLite leaves write-ahead
// logging only on the last connection to a file. Otherwise the file is left
// with the rollback journal and locked exclusively, so no other process reads
// or writes it until the connection is destroyed. Throws SQLite::Exception on
// any other failure.
std::unique_ptr<SQLite::Database> open(const QString& path);

} // namespace SoleConnection
