#pragma once
#include <QString>

#include <memory>

namespace SQLite { class Database; }

// The window's connection: the process's one connection to the database file
// for its whole life (the bookings, the screens' reads), and its state. Only
// held here; OfflineDB opens, checks, follows and closes it, and the
// machinery that works on the file (workers, checkpoints, the kept copy)
// reads it from here.
namespace WindowConnection {

// Unusable: the file can't be used as it is; nothing opens on it.
enum class State { Unset, Open, Closed, Unusable };

State state();
void setState(State state);
bool isOpen();
// The open connection; throws SQLite::Exception when unset or closed.
SQLite::Database& handle();

// The database's name: "dirudirevu.db" in the working folder, as it was when
// it was first opened (a folder renamed meanwhile doesn't move it).
QString path();
void fixPath();

// Holds connection as the open one (state Open).
void adopt(std::unique_ptr<SQLite::Database> connection);
// Gives the connection up (closing it), whatever the state.
void drop();

// Tests only: nothing held, the name forgotten.
void resetForTests();

} // namespace WindowConnection
