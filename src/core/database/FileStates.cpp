#include "core/database/FileStates.h"

#include "core/database/DatabaseVfs.h"
#include "core/Sql.h"

#include <QRandomGenerator>
#include <QSet>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace FileStates {
namespace {

// One connection's numbering: the number of the transaction under way, made
// anew once the connection's data version has moved on (its own commit, or
// another connection's), and whether the log was wholly in the file when
// that transaction began writing.
struct Numbering {
    sqlite3* db = nullptr;
    bool started = false;
    unsigned version = 0;
    qint64 number = 0;
    int logInFile = -1; // -1: not read yet in this transaction
};

Numbering& current(sqlite3_context* context)
{
    auto* numbering = static_cast<Numbering*>(sqlite3_user_data(context));
    unsigned version = 0;
    sqlite3_file_control(numbering->db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    if (!numbering->started || version != numbering->version) {
        numbering->started = true;
        numbering->version = version;
        numbering->number = qint64(QRandomGenerator::global()->generate64() >> 1) | 1;
        numbering->logInFile = -1;
    }
    return *numbering;
}

void stateOfThisTransaction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int64(context, current(context).number);
}

// Read once per transaction, under its write lock: nothing commits
// meanwhile, and a checkpoint only ever brings more of the log in.
void logWhollyInFile(sqlite3_context* context, int, sqlite3_value**)
{
    Numbering& numbering = current(context);
    if (numbering.logInFile < 0)
        numbering.logInFile = DatabaseVfs::logInFile(numbering.db) ? 1 : 0;
    sqlite3_result_int(context, numbering.logInFile);
}

const char* const kOwnTables[] = {"file_states", "last_file_state"};

} // namespace

void createTables(SQLite::Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS file_states (seq INTEGER PRIMARY KEY, state INTEGER NOT NULL)");
    db.exec("CREATE TABLE IF NOT EXISTS last_file_state (id INTEGER PRIMARY KEY CHECK (id = 1), state INTEGER NOT NULL)");
}

void number(SQLite::Database& connection)
{
    sqlite3* db = connection.getHandle();
    auto* numbering = new Numbering{db};
    const int flags = SQLITE_UTF8 | SQLITE_DIRECTONLY;
    sqlite3_create_function_v2(db, "diru_file_state", 0, flags, numbering, stateOfThisTransaction, nullptr, nullptr,
                               [](void* p) { delete static_cast<Numbering*>(p); });
    sqlite3_create_function_v2(db, "diru_log_in_file", 0, flags, numbering, logWhollyInFile, nullptr, nullptr, nullptr);

    QStringList tables;
    QSet<QString> numbered;
    {
        SQLite::Statement st(connection, "SELECT name FROM main.sqlite_master WHERE type = 'table'"
                                         " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        while (st.executeStep())
            tables << QString::fromUtf8(st.getColumn(0).getText());
        SQLite::Statement made(connection, "SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
        while (made.executeStep())
            numbered.insert(QString::fromUtf8(made.getColumn(0).getText()));
    }
    for (const char* own : kOwnTables) {
        if (!tables.removeAll(QLatin1String(own)))
            return; // a file without the tables: its commits stay unnumbered
    }
    // What the first change of a transaction adds, written once: each
    // table's triggers only hand it on. A trigger names the tables it writes
    // without their schema; no temporary table has their names, so they are
    // the file's. Its writes meet no constraint: the statement that fired it
    // decides what a conflict does, for its own writes and the trigger's alike.
    QString all = QStringLiteral(
        "SAVEPOINT numbering;"
        "CREATE TEMP VIEW IF NOT EXISTS diru_commit AS SELECT 1 AS x;"
        "CREATE TEMP TRIGGER IF NOT EXISTS diru_commit_state INSTEAD OF INSERT ON diru_commit BEGIN"
        " DELETE FROM file_states WHERE seq < (SELECT CASE WHEN diru_log_in_file() THEN max(seq) END"
        " FROM main.file_states);"
        " INSERT INTO file_states (state) VALUES (diru_file_state());"
        " UPDATE last_file_state SET state = diru_file_state() WHERE id = 1;"
        " INSERT INTO last_file_state (id, state) SELECT 1, diru_file_state()"
        " WHERE NOT EXISTS (SELECT 1 FROM main.last_file_state WHERE id = 1);"
        " END;");
    const QString body = QStringLiteral(" WHEN (SELECT state FROM main.last_file_state WHERE id = 1) IS NOT"
                                        " diru_file_state() BEGIN INSERT INTO diru_commit (x) VALUES (1); END;");
    for (const QString& table : std::as_const(tables)) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString trigger = QStringLiteral("diru_numbered_%1_%2").arg(QLatin1String(event), table);
            if (numbered.contains(trigger))
                continue;
            all += QStringLiteral("CREATE TEMP TRIGGER ") + sql::quoteIdentifier(trigger) + QStringLiteral(" AFTER ")
                + QLatin1String(event) + QStringLiteral(" ON main.") + sql::quoteIdentifier(table) + body;
        }
    }
    // One transaction, or part of the caller's.
    all += QStringLiteral("RELEASE numbering;");
    try {
        connection.exec(all.toUtf8().constData());
    } catch (const std::exception&) {
        connection.tryExec("ROLLBACK TO numbering");
        connection.tryExec("RELEASE numbering");
        throw;
    }
}

Pairing pairing(SQLite::Database& fileAlone, SQLite::Database& withLog)
{
    try {
        if (!fileAlone.tableExists("last_file_state") || !withLog.tableExists("file_states"))
            return Pairing::Unknown;
        SQLite::Statement last(fileAlone, "SELECT state FROM last_file_state WHERE id = 1");
        if (!last.executeStep())
            return Pairing::Unknown;
        const qint64 fileState = last.getColumn(0).getInt64();
        SQLite::Statement states(withLog, "SELECT 1 FROM file_states WHERE state = ?");
        states.bind(1, static_cast<int64_t>(fileState));
        if (states.executeStep())
            return Pairing::Paired;
        SQLite::Statement any(withLog, "SELECT 1 FROM file_states LIMIT 1");
        return any.executeStep() ? Pairing::Apart : Pairing::Unknown;
    } catch (const std::exception&) {
        return Pairing::Unknown;
    }
}

} // namespace FileStates
