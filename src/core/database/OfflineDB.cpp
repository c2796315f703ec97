#include "core/database/OfflineDB.h"

#include "core/database/Checkpoints.h"
#include "core/database/DatabaseLock.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/DatabaseWatch.h"
#include "core/database/FileId.h"
#include "core/database/FileStates.h"
#include "core/database/LostLog.h"
#include "core/Log.h"
#include "core/database/MovedFile.h"
#include "core/Schema.h"
#include "core/Sql.h"
#include "core/database/WorkerDb.h"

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

std::unique_ptr<SQLite::Database> g_db;
OfflineDB::State g_state = OfflineDB::State::Unset;
DatabaseCheck::Finding g_problem;
// The file's name as it was when it was first opened: a folder renamed
// meanwhile doesn't move it.
QString g_path;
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
    if (g_state != State::Unset && g_state != State::Unusable)
        return;
    g_problem = finding;
    g_state = State::Unusable;
    g_refused = FileId::of(_getDatabasePath());
}

DatabaseCheck::Finding OfflineDB::problem()
{
    return g_state == State::Unusable ? g_problem : DatabaseCheck::Finding{};
}

QString OfflineDB::_getDatabasePath()
{
    return g_path.isEmpty() ? QDir::current().filePath(QStringLiteral("dirudirevu.db")) : g_path;
}

OfflineDB::State OfflineDB::state()
{
    return g_state;
}

SQLite::Database& OfflineDB::handle()
{
    if (g_state != State::Open || !g_db) {
        throw SQLite::Exception(g_state == State::Closed ? "database connection is closed"
                                                         : "database is not open",
                                SQLITE_MISUSE);
    }
    return *g_db;
}

void OfflineDB::init()
{
    dlog(QStringLiteral("db init called"));
    if (g_state != State::Unset && g_state != State::Unusable)
        return;
    g_path = _getDatabasePath();
    if (stillRefused(_getDatabasePath())) {
        g_state = State::Unusable; // with the longer check's finding
        return;
    }
    g_problem = examine(_getDatabasePath());
    if (!g_problem.usable()) {
        g_state = State::Unusable;
        return;
    }
    try {
        const QByteArray path = _getDatabasePath().toUtf8();
        g_db = std::make_unique<SQLite::Database>(path.constData(),
                                                  SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                  WorkerDb::kCommitWaitMs);
        // SQLite opens a file it may not write read-only, and says so only at the first write.
        if (sqlite3_db_readonly(g_db->getHandle(), "main") == 1) {
            g_db.reset();
            g_problem = {DatabaseCheck::Verdict::NotWritable, _getDatabasePath(),
                         QStringLiteral("the file opens read-only")};
            g_state = State::Unusable;
            return;
        }
        g_state = State::Open;
        WorkerDb::configure(*g_db);
        Checkpoints::follow(*g_db);
        DatabaseWatch::follow(*g_db);
        LostLog::renewWhenAway();
        // The file itself is locked too (a new one, or one an import put in place).
        if (DatabaseLock::holdFile(_getDatabasePath()) == DatabaseLock::Hold::HeldElsewhere)
            dlog(QStringLiteral("⚠️ Another running copy holds the database file"));
        // Closed when the application ends, whichever way its main returns.
        static const bool closesAtExit = [] {
            qAddPostRoutine(&OfflineDB::close);
            return true;
        }();
        Q_UNUSED(closesAtExit);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        if (!g_db)
            g_state = State::Unset;
        return;
    }
    // One transaction: a first start syncs the file once, not once per statement.
    try {
        g_db->exec("BEGIN");
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        return;
    }
    bool complete = true;
    try {
        createTables();
        FileStates::createTable(*g_db);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        complete = false; // tables after the failing one and the indexes are left out
    }
    if (complete) {
        try {
            FileStates::number(*g_db); // the tables made just now too
        } catch (const std::exception& e) {
            dlog(QStringLiteral("⚠️ The database's commits are not numbered: ") + sql::describe(e));
        }
        createServerIdIndexes();
        createOwnIndexes();
    }
    try {
        g_db->exec("COMMIT");
    } catch (const std::exception& e) {
        // A failure that ended the transaction already has nothing to commit.
        dlog(QStringLiteral("❌ Database init failed: ") + sql::describe(e));
        if (!sqlite3_get_autocommit(g_db->getHandle()))
            g_db->tryExec("ROLLBACK");
    }
}

void OfflineDB::createTables()
{
    for (const Schema::Table& t : Schema::tables()) {
        const std::string statement = std::string("CREATE TABLE IF NOT EXISTS ") + t.name + " (" + t.columns + ")";
        g_db->exec(statement);
    }
}

void OfflineDB::createIndex(const QString& name, const QString& table, const QString& columns)
{
    // A partial index's columns end with its condition: "c) WHERE (...".
    const QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS ") + sql::quoteIdentifier(name)
        + QStringLiteral(" ON ") + sql::quoteIdentifier(table) + QLatin1Char('(') + columns + QLatin1Char(')');
    try {
        g_db->exec(statement.toUtf8().constData());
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
            g_db->exec(statement.toUtf8().constData());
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
    if (g_state == State::Open) {
        // A file no longer at its name is not folded by name: what it holds
        // is kept from this connection, and its log is taken from the name.
        (void)DatabaseWatch::confirm();
        if (DatabaseWatch::halted() == DatabaseWatch::Halt::Moved)
            (void)MovedFile::keep();
        sql::forgetStatements();
        // A log that lost its name goes into the file first (or, failing
        // that, into a whole copy); what is then at its name is left as it is.
        if (DatabaseWatch::logAway() && LostLog::renew() == LostLog::Renewed::NotNow)
            (void)MovedFile::keep();
        if (!DatabaseWatch::refusingCommits()) {
            // The log goes into the file and is emptied: the next start has no
            // log to read back, and the file alone is the whole shop.
            if (g_db->tryExec("PRAGMA wal_checkpoint(TRUNCATE)") != SQLITE_OK)
                dlog(QStringLiteral("⚠️ The database log was not emptied at close"));
        } else {
            // A file that can't be trusted is left with its log as they are.
            sqlite3_db_config(g_db->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        g_db.reset();
        DatabaseWatch::forget();
    }
    if (g_state == State::Open)
        g_state = State::Closed;
}

void OfflineDB::reopen()
{
    sql::forgetStatements();
    g_db.reset();
    DatabaseWatch::forget(); // the log and index it had go with it
    g_state = State::Unset;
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
    g_db.reset();
    g_state = State::Unset;
    g_refused.reset();
    g_path.clear();
    DatabaseWatch::forgetForTests();
    MovedFile::forgetForTests();
}
