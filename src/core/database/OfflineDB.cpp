#include "core/database/OfflineDB.h"

#include "core/database/BusyWaits.h"
#include "core/database/Checkpoints.h"
#include "core/database/DatabaseLock.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/FileStates.h"
#include "core/database/SecondNames.h"
#include "core/database/LogMirror.h"
#include "core/database/MovedFile.h"
#include "core/database/NewLog.h"
#include "core/database/SideFiles.h"
#include "core/database/WorkerDb.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "core/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace {
// Before SQLite starts: its error log tells the watch of damage met,
// numbered writes keep their statement journals in memory, and every
// connection opens its files through the paced VFS.
const bool g_sqliteReady = [] {
    DatabaseWatch::listenToSqlite();
    FileStates::beforeSqliteStarts();
    DatabaseVfs::install();
    return true;
}();

DatabaseCheck::Finding g_problem;
// The file a longer check found unusable: it stays refused until another
// file is in its place (an import's).
std::optional<FileId> g_refused;

bool stillRefused(const QString& path)
{
    return g_refused && FileId::of(path) == g_refused;
}

// The file may be used: checked before anything writes to it or beside it.
DatabaseCheck::Finding examine(const QString& path)
{
    DatabaseCheck::Finding finding = DatabaseCheck::access(path);
    if (finding.usable())
        finding = DatabaseCheck::contents(path);
    return finding;
}
} // namespace

void OfflineDB::refuse(const DatabaseCheck::Finding& finding)
{
    if (state() != State::Unset && state() != State::Unusable)
        return;
    g_problem = finding;
    WindowConnection::setState(State::Unusable);
    g_refused = FileId::of(_getDatabasePath());
}

DatabaseCheck::Finding OfflineDB::problem()
{
    return state() == State::Unusable ? g_problem : DatabaseCheck::Finding{};
}

QString OfflineDB::_getDatabasePath()
{
    return WindowConnection::path();
}

OfflineDB::State OfflineDB::state()
{
    return WindowConnection::state();
}

SQLite::Database& OfflineDB::handle()
{
    return WindowConnection::handle();
}

Outcome OfflineDB::mayCommit(SQLite::Database& connection)
{
    switch (DatabaseWatch::checkWithLocks()) {
    case DatabaseWatch::Standing::Ours:
        return {};
    case DatabaseWatch::Standing::LogLost:
        if (WindowConnection::isOpen() && &connection == &WindowConnection::handle())
            return NewLog::start();
        break;
    case DatabaseWatch::Standing::Damaged:
    case DatabaseWatch::Standing::Halted:
        DatabaseWatch::tellRefused();
        break;
    }
    return Failure{DatabaseWatch::reason()};
}

void OfflineDB::init()
{
    dlog(QStringLiteral("db init called"));
    if (state() != State::Unset && state() != State::Unusable)
        return;
    WindowConnection::fixPath();
    const QString path = _getDatabasePath();
    if (stillRefused(path)) {
        WindowConnection::setState(State::Unusable); // with the longer check's finding
        return;
    }
    g_problem = examine(path);
    if (!g_problem.usable()) {
        WindowConnection::setState(State::Unusable);
        return;
    }
    SQLite::Database* db = nullptr;
    try {
        auto opened = std::make_unique<SQLite::Database>(path.toUtf8().constData(),
                                                         SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                         WorkerDb::kCommitWaitMs);
        // SQLite opens a file it may not write read-only, and says so only at the first write.
        if (sqlite3_db_readonly(opened->getHandle(), "main") == 1) {
            g_problem = {DatabaseCheck::Verdict::NotWritable, path, QStringLiteral("the file opens read-only")};
            WindowConnection::setState(State::Unusable);
            return;
        }
        WindowConnection::adopt(std::move(opened));
        db = &WindowConnection::handle();
        WorkerDb::configure(*db);
        BusyWaits::forWindow(db->getHandle());
        Checkpoints::follow(*db);
        DatabaseWatch::follow(*db);
        NewLog::whenLost();
        // The file itself is locked too (a new one, or one an import put in place).
        if (DatabaseLock::holdFile(path) == DatabaseLock::Hold::HeldElsewhere)
            dlog(QStringLiteral("⚠️ Another running copy holds the database file"));
        // Closed when the application ends, whichever way its main returns.
        static const bool closesAtExit = [] {
            qAddPostRoutine(&OfflineDB::close);
            return true;
        }();
        Q_UNUSED(closesAtExit);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        if (!db)
            WindowConnection::setState(State::Unset);
        return;
    }
    // One transaction: a first start syncs the file once, not once per statement.
    try {
        db->exec("BEGIN");
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        return;
    }
    bool complete = true;
    try {
        createTables();
        FileStates::createTable(*db);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        complete = false; // tables after the failing one and the indexes are left out
    }
    if (complete) {
        try {
            FileStates::number(*db); // the tables made just now too
        } catch (const std::exception& e) {
            dlog(QStringLiteral("⚠️ The database's commits are not numbered: ") + sql::describe(e));
        }
        createServerIdIndexes();
        createOwnIndexes();
    }
    try {
        db->exec("COMMIT");
    } catch (const std::exception& e) {
        // A failure that ended the transaction already has nothing to commit.
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        if (!sqlite3_get_autocommit(db->getHandle()))
            db->tryExec("ROLLBACK");
    }
}

void OfflineDB::createTables()
{
    for (const Schema::Table& t : Schema::tables()) {
        const std::string statement = std::string("CREATE TABLE IF NOT EXISTS ") + t.name + " (" + t.columns + ")";
        handle().exec(statement);
    }
}

void OfflineDB::createIndex(const QString& name, const QString& table, const QString& columns)
{
    // A partial index's columns end with its condition: "c) WHERE (...".
    const QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS ") + sql::quoteIdentifier(name)
        + QStringLiteral(" ON ") + sql::quoteIdentifier(table) + QLatin1Char('(') + columns + QLatin1Char(')');
    try {
        handle().exec(statement.toUtf8().constData());
    } catch (const std::exception& e) {
        dlog(QStringLiteral("⚠️ Index on ") + table + QStringLiteral(" not created: ") + sql::describe(e));
    }
}

void OfflineDB::createServerIdIndexes()
{
    for (const QString& table : Schema::serverIdIndexTables())
        createIndex(QStringLiteral("idx_") + table + QStringLiteral("_server_id"), table, QStringLiteral("server_id"));
}

void OfflineDB::createOwnIndexes()
{
    for (const char* name : Schema::retiredIndexes()) {
        const QString statement = QStringLiteral("DROP INDEX IF EXISTS ") + sql::quoteIdentifier(QString::fromLatin1(name));
        try {
            handle().exec(statement.toUtf8().constData());
        } catch (const std::exception& e) {
            dlog(QStringLiteral("⚠️ Index ") + QString::fromLatin1(name) + QStringLiteral(" not dropped: ") + sql::describe(e));
        }
    }
    for (const Schema::Index& index : Schema::indexes())
        createIndex(QString::fromLatin1(index.name), QString::fromLatin1(index.table),
                    QString::fromLatin1(index.columns)
                        + (index.where ? QStringLiteral(") WHERE (") + QString::fromLatin1(index.where) : QString()));
}

void OfflineDB::close()
{
    WorkerDb::stopAll();
    if (state() != State::Open)
        return;
    SQLite::Database& db = handle();
    // A log lost gets a new one, or what is held is kept like a moved file's.
    DatabaseWatch::Standing names = DatabaseWatch::check();
    if (names == DatabaseWatch::Standing::LogLost && NewLog::start())
        names = DatabaseWatch::check();
    // What is kept that way (folded into the file wherever it went, or a
    // whole copy) needs no mirror of the log any more.
    bool keptWhole = false;
    if (names == DatabaseWatch::Standing::LogLost || names == DatabaseWatch::Standing::Halted) {
        const std::optional<MovedFile::Kept> kept = MovedFile::keep();
        keptWhole = kept && kept->bookingsKept();
    }
    sql::forgetStatements();
    // The log goes into the file and is emptied: the next start has no log to
    // read back, and the file alone is the whole shop. A file or log that
    // can't be trusted is left as it is.
    bool logInFile = false;
    // Locks let go leave the names the application's all the same.
    if (DatabaseWatch::check() == DatabaseWatch::Standing::Ours || DatabaseWatch::halted() == DatabaseWatch::Halt::LocksLost)
        logInFile = Checkpoints::whole(db.getHandle());
    else
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!logInFile)
        dlog(QStringLiteral("⚠️ The database log was not emptied at close"));
    LogMirror::release(logInFile || keptWhole); // before the index it reads goes with the connection
    WindowConnection::drop();
    WindowConnection::setState(State::Closed);
    DatabaseWatch::forget();
    SecondNames::release(_getDatabasePath(), logInFile);
}

void OfflineDB::reopen()
{
    sql::forgetStatements();
    WindowConnection::drop();
    DatabaseWatch::forget(); // the log and index it had go with it
    WindowConnection::setState(State::Unset);
    init();
}

void OfflineDB::resetDatabase(SQLite::Database& db)
{
    QStringList names;
    {
        SQLite::Statement st(db, "SELECT name FROM sqlite_master WHERE type='table'");
        while (st.executeStep())
            names.append(QString::fromUtf8(st.getColumn(0).getText()));
    }
    db.exec("PRAGMA foreign_keys = OFF");
    // Names come from the file, which may be a foreign one: each is quoted and
    // run as exactly one statement.
    bool hasSequence = false;
    for (const QString& name : std::as_const(names)) {
        if (name == QLatin1String("sqlite_sequence")) {
            hasSequence = true;
            continue;
        }
        if (FileStates::isOwnTable(name))
            continue; // the file's states go on: a log written after the emptying pairs with it
        SQLite::Statement st(db, (QStringLiteral("DELETE FROM ") + sql::quoteIdentifier(name)).toUtf8().constData());
        st.exec();
    }
    if (hasSequence)
        db.exec("DELETE FROM sqlite_sequence");
}

void OfflineDB::resetForTests()
{
    WorkerDb::stopAll();
    sql::forgetStatements();
    WindowConnection::resetForTests();
    g_refused.reset();
    DatabaseWatch::forgetForTests();
    MovedFile::forgetForTests();
}
