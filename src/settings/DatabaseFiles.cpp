#include "settings/DatabaseFiles.h"

#include "core/DatabaseLock.h"
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "core/Schema.h"
#include "core/SoleConnection.h"
#include "core/Sql.h"
#include "core/WorkerDb.h"
#include "i18n/I18n.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <filesystem>

namespace DatabaseFiles {
namespace {

constexpr int kBusyWaitMs = 5000;
// The files SQLite may keep beside a database.
const QStringList kSideSuffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

Failure failure(const QString& why)
{
    return Failure{why};
}

std::string local(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Renames over the target in one step (the old target stays until then).
Outcome replaceFile(const QString& from, const QString& to)
{
    std::error_code ec;
    std::filesystem::rename(local(from), local(to), ec);
    if (ec)
        return failure(QString::fromStdString(ec.message()));
    return {};
}

// Whatever SQLite left beside the file.
void removeSideFiles(const QString& path)
{
    for (const QString& suffix : kSideSuffixes)
        QFile::remove(path + suffix);
}

// The file and whatever SQLite left beside it.
void removeWithSideFiles(const QString& path)
{
    QFile::remove(path);
    removeSideFiles(path);
}

QString importPath()
{
    return OfflineDB::_getDatabasePath() + QStringLiteral(".import");
}

QString partPath(const QString& target)
{
    return target + QStringLiteral(".part");
}

// The path with its folder resolved (links followed), for comparing names of
// files that may not exist yet.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (dir.isEmpty() ? info.absolutePath() : dir) + QLatin1Char('/') + info.fileName();
}

// Read as the file lies on disk: no lock taken, no -wal or -shm made beside it.
SQLite::Database openAsIs(const QString& path)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    return SQLite::Database(uri.constData(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
}

// How many tables of the application the file holds. A backup written by an
// earlier layout lacks the newer ones; they are made when it is opened.
int knownTables(SQLite::Database& db)
{
    QSet<QString> present;
    SQLite::Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (st.executeStep())
        present.insert(QString::fromUtf8(st.getColumn(0).getText()));
    int known = 0;
    for (const Schema::Table& t : Schema::tables())
        known += present.contains(QLatin1String(t.name)) ? 1 : 0;
    return known;
}

// The file left with the rollback journal: one whole file that opens
// anywhere, with no write-ahead log beside it.
void settle(SQLite::Database& db)
{
    db.exec("PRAGMA journal_mode = DELETE");
}

// copyDatabase() from an open connection.
Outcome copyFrom(SQLite::Database& source, const QString& targetPath)
{
    // A journal left by a killed copy would be played back into the new one.
    const QString part = partPath(targetPath);
    removeWithSideFiles(part);
    try {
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
        // The copy took the live file's write-ahead mode with its first page.
        settle(target);
    } catch (const std::exception& e) {
        removeWithSideFiles(part);
        return failure(QString::fromUtf8(e.what()));
    }
    if (Outcome replaced = replaceFile(part, targetPath); !replaced) {
        removeWithSideFiles(part);
        return replaced;
    }
    return {};
}

// Copies the chosen file (and a WAL beside it, which may hold committed rows)
// and turns the copy into a rollback-journal database: the WAL is folded in
// and no side file stays. The live file itself is copied through SQLite: what
// is only in its WAL comes along, and a write meanwhile can't tear the copy.
Outcome settleCopy(const QString& chosen, const QString& incoming)
{
    removeWithSideFiles(incoming);
    if (!QFileInfo(chosen).isFile())
        return failure(QStringLiteral("the file does not exist"));
    if (resolved(chosen) == resolved(OfflineDB::_getDatabasePath()))
        return copyDatabase(chosen, incoming);
    if (!QFile::copy(chosen, incoming))
        return failure(QStringLiteral("the file could not be copied"));
    const QString wal = chosen + QStringLiteral("-wal");
    if (QFileInfo(wal).size() > 0 && !QFile::copy(wal, incoming + QStringLiteral("-wal")))
        return failure(QStringLiteral("the file's write-ahead log could not be copied"));
    try {
        SQLite::Database db(local(incoming), SQLite::OPEN_READWRITE);
        settle(db);
    } catch (const std::exception& e) {
        return failure(QString::fromUtf8(e.what()));
    }
    return {};
}

// The live file for this process alone, once its own connections are closed.
Outcome openAlone(std::unique_ptr<SQLite::Database>& alone)
{
    try {
        alone = SoleConnection::open(OfflineDB::_getDatabasePath());
    } catch (const std::exception& e) {
        return failure(sql::describe(e));
    }
    if (!alone)
        return failure(tk("database_open_elsewhere"));
    return {};
}

void reloadControllers()
{
    Registry::forEachInstance([](Controller* c) { c->reloadFromDatabase(); });
}

} // namespace

Outcome check(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return failure(QStringLiteral("the file does not exist"));
    if (info.size() == 0)
        return failure(QStringLiteral("the file is empty"));
    try {
        SQLite::Database db = openAsIs(path);
        SQLite::Statement st(db, "PRAGMA quick_check");
        QStringList answers;
        while (st.executeStep())
            answers << QString::fromUtf8(st.getColumn(0).getText());
        if (answers != QStringList{QStringLiteral("ok")})
            return failure(QStringLiteral("the database is damaged: ") + answers.mid(0, 3).join(QStringLiteral("; ")));
        if (knownTables(db) == 0)
            return failure(QStringLiteral("the file is not a database of this application (it holds none of its tables)"));
        return {};
    } catch (const std::exception& e) {
        return failure(QString::fromUtf8(e.what()));
    }
}

Outcome checkImport(const QString& chosenPath)
{
    removeLeftovers();
    Outcome r = settleCopy(chosenPath, importPath());
    if (r)
        r = check(importPath());
    removeWithSideFiles(importPath());
    return r;
}

Outcome copyDatabase(const QString& sourcePath, const QString& targetPath)
{
    try {
        SQLite::Database source(local(sourcePath), SQLite::OPEN_READONLY);
        return copyFrom(source, targetPath);
    } catch (const std::exception& e) {
        return failure(QString::fromUtf8(e.what()));
    }
}

QString backupPath()
{
    return OfflineDB::_getDatabasePath() + QStringLiteral(".backup");
}

bool liveDatabaseExists()
{
    return QFileInfo::exists(OfflineDB::_getDatabasePath());
}

QString exportTargetRefusal(const QString& targetPath)
{
    const QFileInfo target(targetPath);
    if (target.exists() && !target.isFile())
        return QStringLiteral("the target is not a regular file");
    const QString live = OfflineDB::_getDatabasePath();
    QStringList forbidden{live, DatabaseLock::lockPath(live)};
    for (const QString& suffix : kSideSuffixes)
        forbidden << live + suffix;
    const QString canonical = target.canonicalFilePath();
    for (const QString& name : std::as_const(forbidden)) {
        if (resolved(name) == resolved(targetPath) || (!canonical.isEmpty() && canonical == resolved(name)))
            return QStringLiteral("the copy can't replace the live database or its journal");
    }
    return {};
}

Outcome exportTo(const QString& targetPath)
{
    removeLeftovers();
    const QString live = OfflineDB::_getDatabasePath();
    if (!liveDatabaseExists())
        return failure(QStringLiteral("Database not found"));
    const QString refusal = exportTargetRefusal(targetPath);
    if (!refusal.isEmpty())
        return failure(refusal);
    return copyDatabase(live, targetPath);
}

Result<Imported> importFrom(const QString& chosenPath)
{
    Imported r;
    removeLeftovers();
    const QString live = OfflineDB::_getDatabasePath();
    const QString incoming = importPath();
    auto fail = [&](const QString& why) {
        removeWithSideFiles(incoming);
        return failure(why);
    };

    Outcome step = settleCopy(chosenPath, incoming);
    if (!step)
        return fail(step.error());
    step = check(incoming);
    if (!step)
        return fail(step.error());
    // Another process's connection would go on writing into the log removed
    // below: the file is taken for this process alone before anything is
    // copied from it, removed or put in its place. A report written aside
    // ends first, saying what stopped it.
    WorkerDb::stopAll(WorkerDb::StopReason::FileReplaced);
    OfflineDB::close();
    std::unique_ptr<SQLite::Database> alone;
    if (liveDatabaseExists()) {
        step = openAlone(alone);
        if (step) {
            step = copyFrom(*alone, backupPath());
            if (!step)
                step = failure(QStringLiteral("the backup could not be made: ") + step.error());
        }
        if (!step) {
            alone.reset();
            OfflineDB::reopen();
            return fail(step.error());
        }
        r.backupMade = true;
        dlog(QStringLiteral("Created backup of existing database at ") + backupPath());
    }
    // Whatever log or journal is left beside the old file belongs to it: never
    // to be played into the new one.
    removeSideFiles(live);
    const Outcome replaced = replaceFile(incoming, live);
    alone.reset();
    // Never left on a closed handle: the new file, or the old one on failure.
    OfflineDB::reopen();
    reloadControllers();
    if (!replaced)
        return fail(replaced.error());
    return r;
}

Outcome flush()
{
    if (OfflineDB::state() != OfflineDB::State::Open)
        return failure(QStringLiteral("the database is not open"));
    // The workers end first (a merge waiting for the write lock would hold the
    // emptying up, a report says what stopped it), then the window's
    // connection: the emptying runs on one that keeps every other process out.
    WorkerDb::stopAll(WorkerDb::StopReason::FileEmptied);
    OfflineDB::close();
    std::unique_ptr<SQLite::Database> alone;
    Outcome emptied = openAlone(alone);
    if (emptied) {
        try {
            alone->exec("BEGIN");
            OfflineDB::resetDatabase(*alone);
            alone->exec("COMMIT");
        } catch (const std::exception& e) {
            dlog(QStringLiteral("❌ Database reset failed: ") + sql::describe(e));
            emptied = failure(sql::describe(e));
            alone->tryExec("ROLLBACK"); // all or nothing
        }
    }
    alone.reset();
    OfflineDB::reopen();
    reloadControllers();
    return emptied;
}

void removeLeftovers()
{
    removeWithSideFiles(importPath());
    removeWithSideFiles(partPath(OfflineDB::_getDatabasePath()));
    removeWithSideFiles(partPath(backupPath()));
}

} // namespace DatabaseFiles
