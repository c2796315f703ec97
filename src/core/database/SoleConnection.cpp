/*
 * Opens a database and makes sure no other connection shares it, by leaving write-ahead logging
 * and then taking the exclusive lock. The locking mode is set before both, so that the returned
 * connection keeps the lock.
 */
#include "core/database/SoleConnection.h"

#include "core/database/DatabaseCheck.h"

#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace SoleConnection {
namespace {

bool heldElsewhere(const SQLite::Exception& e)
{
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) gives 5,
    // SQLITE_BUSY.
    const int code = e.getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

} // namespace

std::unique_ptr<SQLite::Database> open(const QString& path)
{
    auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE,
                                                 DatabaseCheck::kOtherWriterWaitMs);
    try {
        // Locks taken from here on are kept until the connection closes.
        db->exec("PRAGMA locking_mode = EXCLUSIVE");
        if (db->execAndGet("PRAGMA journal_mode = DELETE").getString() != "delete")
            return nullptr;
        // An empty transaction is enough to take the lock.
        db->exec("BEGIN EXCLUSIVE");
        db->exec("COMMIT");
    } catch (const SQLite::Exception& e) {
        if (heldElsewhere(e))
            return nullptr;
        throw;
    }
    return db;
}

} // namespace SoleConnection
