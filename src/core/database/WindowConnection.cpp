/*
 * Owns one database connection and keeps its state and file name beside it, in variables shared by
 * the functions here. Until fixPath() stores the name, path() works it out from the current folder
 * at each call.
 */
#include "core/database/WindowConnection.h"

#include <QDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace WindowConnection {
namespace {

std::unique_ptr<SQLite::Database> g_db;
State g_state = State::Unset;
QString g_path;

} // namespace

State state()
{
    return g_state;
}

void setState(State state)
{
    g_state = state;
}

bool isOpen()
{
    // Both are checked because drop() empties g_db and leaves the state as it was.
    return g_state == State::Open && g_db;
}

SQLite::Database& handle()
{
    if (!isOpen()) {
        throw SQLite::Exception(g_state == State::Closed ? "database connection is closed" : "database is not open",
                                SQLITE_MISUSE);
    }
    return *g_db;
}

QString path()
{
    return g_path.isEmpty() ? QDir::current().filePath(QStringLiteral("dirudirevu.db")) : g_path;
}

void fixPath()
{
    // Once stored, path() returns this same name, so later calls change nothing.
    g_path = path();
}

void adopt(std::unique_ptr<SQLite::Database> connection)
{
    g_db = std::move(connection);
    g_state = State::Open;
}

void drop()
{
    g_db.reset();
}

void resetForTests()
{
    g_db.reset();
    g_state = State::Unset;
    g_path.clear();
}

} // namespace WindowConnection
