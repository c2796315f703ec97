#include "settings/DatabaseFiles.h"

#include "core/Booking.h"
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "core/Sql.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <filesystem>

namespace DatabaseFiles {
namespace {

constexpr int kBusyWaitMs = 5000;

Result failure(const QString& why)
{
    return Result{false, why};
}

std::string local(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Renames over the target in one step (the old target stays until then).
bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(local(from), local(to), ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

} // namespace

Result check(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return failure(QStringLiteral("the file does not exist"));
    if (info.size() == 0)
        return failure(QStringLiteral("the file is empty"));
    try {
        SQLite::Database db(local(path), SQLite::OPEN_READONLY);
        SQLite::Statement st(db, "PRAGMA quick_check");
        QStringList answers;
        while (st.executeStep())
            answers << QString::fromUtf8(st.getColumn(0).getText());
        if (answers == QStringList{QStringLiteral("ok")})
            return {true, {}};
        return failure(QStringLiteral("the database is damaged: ") + answers.mid(0, 3).join(QStringLiteral("; ")));
    } catch (const std::exception& e) {
        return failure(QString::fromUtf8(e.what()));
    }
}

Result copyDatabase(const QString& sourcePath, const QString& targetPath)
{
    const QString part = targetPath + QStringLiteral(".part");
    QFile::remove(part);
    try {
        SQLite::Database source(local(sourcePath), SQLite::OPEN_READONLY);
        SQLite::Database target(local(part), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Backup backup(target, source);
        const QDeadlineTimer deadline(kBusyWaitMs);
        for (;;) {
            const int rc = backup.executeStep(-1);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_OK)
                throw std::runtime_error(sqlite3_errstr(rc));
            if (deadline.hasExpired())
                throw std::runtime_error("the database stayed busy");
            QThread::msleep(20);
        }
    } catch (const std::exception& e) {
        QFile::remove(part);
        return failure(QString::fromUtf8(e.what()));
    }
    QString error;
    if (!replaceFile(part, targetPath, &error)) {
        QFile::remove(part);
        return failure(error);
    }
    return {true, {}};
}

QString backupPath()
{
    return OfflineDB::_getDatabasePath() + QStringLiteral(".backup");
}

bool liveDatabaseExists()
{
    return QFileInfo::exists(OfflineDB::_getDatabasePath());
}

Result exportTo(const QString& targetPath)
{
    const QString live = OfflineDB::_getDatabasePath();
    if (!liveDatabaseExists())
        return failure(QStringLiteral("Database not found"));
    if (QFileInfo(targetPath).absoluteFilePath() == QFileInfo(live).absoluteFilePath())
        return failure(QStringLiteral("the copy can't replace the live database"));
    return copyDatabase(live, targetPath);
}

ImportResult importFrom(const QString& chosenPath)
{
    ImportResult r;
    const QString live = OfflineDB::_getDatabasePath();
    const QString incoming = live + QStringLiteral(".import");
    auto fail = [&](const QString& why) {
        QFile::remove(incoming);
        r.ok = false;
        r.error = why;
        return r;
    };

    Result step = check(chosenPath);
    if (!step.ok)
        return fail(step.error);
    step = copyDatabase(chosenPath, incoming);
    if (!step.ok)
        return fail(step.error);
    step = check(incoming);
    if (!step.ok)
        return fail(step.error);
    if (liveDatabaseExists()) {
        step = copyDatabase(live, backupPath());
        if (!step.ok)
            return fail(QStringLiteral("the backup could not be made: ") + step.error);
        r.backupMade = true;
        dlog(QStringLiteral("Created backup of existing database at ") + backupPath());
    }
    OfflineDB::close();
    QString error;
    if (!replaceFile(incoming, live, &error))
        return fail(error);
    OfflineDB::init();
    r.ok = true;
    return r;
}

Result flush()
{
    try {
        Booking booking;
        OfflineDB::resetDatabase();
        booking.commit();
        return {true, {}};
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database reset failed: ") + sql::describe(e));
        return failure(sql::describe(e));
    }
}

} // namespace DatabaseFiles
