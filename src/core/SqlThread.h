#pragma once

namespace SQLite {
class Database;
}

namespace sql {
// Points this thread's sql:: calls at a connection of its own (nullptr: back
// to the application's connection). Statements prepared on it are kept per
// thread; forgetStatements() on the thread drops them before it closes.
void useOnThisThread(SQLite::Database* connection);
} // namespace sql
