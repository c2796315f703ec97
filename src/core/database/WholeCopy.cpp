/*
 * Copies the database a connection reads into a ".part" file, then renames that file to the
 * target, so the target's name never shows a half-written copy. write() clears leftovers, has
 * copyPages() step the backup until SQLite reports it done, switches the journal mode and runs the
 * caller's finish step. A standard exception on the way removes the part file and comes back as a
 * Failure.
 */
#include "core/database/WholeCopy.h"

#include "core/database/SideFiles.h"
#include "core/Sql.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>

namespace WholeCopy {
namespace {

// Pages copied in one step: the source is held that long at most.
constexpr int kPagesPerStep = 1024;

// The steps of a backup, waiting out another connection's write.
void copyPages(sqlite3_backup* backup, const Progress& progress, bool* sourceDamaged)
{
    // Counts from the last step that copied something, not from the start: each SQLITE_OK sets it
    // back to the full 5000 ms, so a long copy goes on as long as it advances.
    QDeadlineTimer deadline(kBusyWaitMs);
    for (;;) {
        const int rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_DONE)
            return;
        if (rc == SQLITE_OK) {
            deadline.setRemainingTime(kBusyWaitMs);
            if (progress)
                progress(sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                         sqlite3_backup_pagecount(backup));
            continue;
        }
        // Only busy and locked are worth another try. sourceDamaged is set on this path alone;
        // after a success or a timeout it keeps the caller's value.
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
            if (sourceDamaged)
                *sourceDamaged = sql::isDamage(rc);
            throw SQLite::Exception(sqlite3_errstr(rc), rc);
        }
        if (deadline.hasExpired())
            throw SQLite::Exception(sqlite3_errstr(rc), rc);
        QThread::msleep(20);
    }
}

} // namespace

QString partOf(const QString& target)
{
    return target + QStringLiteral(".part");
}

Outcome write(SQLite::Database& source, const QString& target, const Progress& progress, bool* sourceDamaged,
              const Finish& finish)
{
    // A journal left by a killed copy would be played back into the new one.
    const QString part = partOf(target);
    SideFiles::removeWithFile(part);
    try {
        SQLite::Database copy(QFile::encodeName(part).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(copy.getHandle(), "main", source.getHandle(), "main");
        if (!backup)
            throw SQLite::Exception(copy.getHandle(), sqlite3_errcode(copy.getHandle()));
        try {
            copyPages(backup, progress, sourceDamaged);
        } catch (...) {
            // Finished before copy goes out of scope: SQLite won't close a connection that still
            // has a backup on it.
            sqlite3_backup_finish(backup);
            throw;
        }
        if (const int rc = sqlite3_backup_finish(backup); rc != SQLITE_OK)
            throw SQLite::Exception(sqlite3_errstr(rc), rc);
        // The copy took the source's write-ahead mode with its first page.
        copy.exec("PRAGMA journal_mode = DELETE");
        if (finish)
            finish(copy);
    } catch (const std::exception& e) {
        // copy belongs to the try block, so its connection is already closed here, as it is before
        // the rename below.
        SideFiles::removeWithFile(part);
        return Failure{sql::reasonLogged(QString(), e)};
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        SideFiles::removeWithFile(part);
        // The system's error becomes the nearest SQLite code, so sql::reasonLogged() takes both
        // kinds of failure: ENOSPC gives SQLITE_FULL, EROFS gives SQLITE_READONLY, an unlisted one
        // SQLITE_IOERR.
        const int code = ec.value() == ENOSPC ? SQLITE_FULL
            : ec.value() == EACCES || ec.value() == EPERM || ec.value() == EROFS ? SQLITE_READONLY
                                                                                : SQLITE_IOERR;
        return Failure{sql::reasonLogged(QString(), SQLite::Exception(ec.message(), code))};
    }
    return {};
}

} // namespace WholeCopy
