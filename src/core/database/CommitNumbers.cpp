#include "core/database/CommitNumbers.h"

#include "core/database/DatabaseVfs.h"

#include <QHash>
#include <QRandomGenerator>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace CommitNumbers {
namespace {

enum class Status {
    Missing, // not written in this transaction
    Written, // written by the statement under way, or the last one
    In,      // written by a statement that ended well
    Unsure,  // written, but a ROLLBACK or a failed statement may have undone it
};

struct Numbering {
    explicit Numbering(sqlite3* connection) : db(connection) {}
    sqlite3* db;
    bool started = false;
    unsigned version = 0;
    qint64 number = 0;
    bool logInFile = false;
    Status status = Status::Missing;
    sqlite3_int64 changesWhenWritten = 0;
};

std::mutex g_lock;
QHash<sqlite3*, std::weak_ptr<Numbering>> g_installed;

unsigned dataVersion(sqlite3* db)
{
    unsigned version = 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version);
    return version;
}

Numbering& of(sqlite3_context* context)
{
    return **static_cast<std::shared_ptr<Numbering>*>(sqlite3_user_data(context));
}

// The first keyword of a statement's text, past blanks and comments.
bool beginsWithRollback(const char* text)
{
    for (;;) {
        while (std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        if (text[0] == '-' && text[1] == '-') {
            while (*text && *text != '\n')
                ++text;
        } else if (text[0] == '/' && text[1] == '*') {
            const char* end = std::strstr(text + 2, "*/");
            text = end ? end + 2 : text + std::strlen(text);
        } else {
            break;
        }
    }
    return sqlite3_strnicmp(text, "ROLLBACK", 8) == 0;
}

// Whether the trace's text is the statement's own: SQLite gives the program
// of a trigger, and a statement run from inside another, a text of its own.
bool isOwnText(void* statement, const char* text)
{
    const char* own = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    return own && (own == text || std::strcmp(own, text) == 0);
}

// Each statement the connection starts.
int onStatement(unsigned, void* numbering, void* statement, void* text)
{
    Numbering& n = *static_cast<Numbering*>(numbering);
    const char* sql = static_cast<const char*>(text);
    if (!n.started || !isOwnText(statement, sql))
        return 0;
    if (dataVersion(n.db) != n.version) {
        n.started = false; // committed: the next transaction gets its own
        return 0;
    }
    if (n.status == Status::Written)
        n.status = sqlite3_total_changes64(n.db) > n.changesWhenWritten ? Status::In : Status::Unsure;
    if (n.status == Status::In && beginsWithRollback(sql))
        n.status = Status::Unsure;
    return 0;
}

void onRollback(void* numbering)
{
    static_cast<Numbering*>(numbering)->started = false;
}

// Runs one statement on the numbered connection. found: whether it gave a
// row, first: that row's first column.
int run(sqlite3* db, const char* text, bool* found = nullptr, qint64* first = nullptr)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, text, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (found)
            *found = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW && first)
            *first = sqlite3_column_int64(st, 0);
        rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(st);
    return rc;
}

// The states before the file's last leave the table of states (which a file
// read alone must hold on one page) for the past ones, which keep the last
// kPastStates of them: dropped a stretch at a time, so that most commits write
// no page of the oldest. A file whose table of past states is missing (made
// by an earlier version, before the start makes it) keeps none.
int keepOnlyTheLast(sqlite3* db)
{
    bool past = false;
    int rc = run(db, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = 'past_file_states'", &past);
    if (rc == SQLITE_OK && past)
        rc = run(db, "INSERT OR IGNORE INTO main.past_file_states (seq, state) SELECT seq, state FROM main.file_states"
                     " WHERE seq < (SELECT max(seq) FROM main.file_states) AND state <> 0");
    static const std::string forgotten = "DELETE FROM main.past_file_states WHERE seq <= (SELECT max(seq) FROM "
                                         "main.file_states) / 256 * 256 - " + std::to_string(kPastStates);
    if (rc == SQLITE_OK && past)
        rc = run(db, forgotten.c_str());
    if (rc == SQLITE_OK)
        rc = run(db, "DELETE FROM main.file_states WHERE seq < (SELECT max(seq) FROM main.file_states)");
    return rc;
}

// The change that needed the state fails with it: it is never committed unnumbered.
void fail(sqlite3_context* context, sqlite3* db, int rc)
{
    sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    sqlite3_result_error_code(context, rc);
}

// The trigger's condition. Whether a state that may have been undone is in
// still is decided here, not by the trigger's insert: that insert takes the
// conflict clause of the statement that fired it, so it is only ever given
// a state to write.
void unnumbered(sqlite3_context* context, int, sqlite3_value**)
{
    Numbering& n = of(context);
    if (n.started && n.status == Status::Unsure) {
        if (dataVersion(n.db) != n.version) {
            n.started = false;
        } else {
            bool found = false;
            qint64 last = 0;
            const int rc = run(n.db, "SELECT state FROM main.file_states ORDER BY seq DESC LIMIT 1", &found, &last);
            if (rc != SQLITE_OK) {
                fail(context, n.db, rc);
                return;
            }
            if (found && last == n.number)
                n.status = Status::In;
        }
    }
    sqlite3_result_int(context, !n.started || n.status == Status::Missing || n.status == Status::Unsure);
}

// The state the trigger writes for the transaction under way.
void number(sqlite3_context* context, int, sqlite3_value**)
{
    Numbering& n = of(context);
    if (n.started && dataVersion(n.db) != n.version)
        n.started = false;
    if (!n.started) {
        // Under the transaction's write lock: nothing commits meanwhile, and
        // a checkpoint only ever brings more of the log in.
        n.started = true;
        n.version = dataVersion(n.db);
        n.number = qint64(QRandomGenerator::global()->generate64() >> 1) | 1;
        n.logInFile = DatabaseVfs::logInFile(n.db);
        n.status = Status::Missing;
    }
    // The state the log grows from: the file's last, or, in a file with
    // none yet, the mark of a file without states.
    bool any = false;
    int rc = n.logInFile ? keepOnlyTheLast(n.db) : SQLITE_OK;
    if (rc == SQLITE_OK)
        rc = run(n.db, "SELECT 1 FROM main.file_states LIMIT 1", &any);
    static const std::string mark =
        "INSERT INTO main.file_states (state) VALUES (" + std::to_string(kWithoutStates) + ")";
    if (rc == SQLITE_OK && !any)
        rc = run(n.db, mark.c_str());
    if (rc != SQLITE_OK) {
        fail(context, n.db, rc);
        return;
    }
    // The trigger's insert is counted once its program ends: only more than
    // that says the statement ended well (an uncounted one leaves it unsure).
    n.status = Status::Written;
    n.changesWhenWritten = sqlite3_total_changes64(n.db) + 1;
    sqlite3_result_int64(context, n.number);
}

// Each function holds its own share of the numbering: SQLite destroys each
// registration's data on its own (a replaced or refused one at once).
int registerFunction(sqlite3* db, const char* name, const std::shared_ptr<Numbering>& numbering,
                     void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    return sqlite3_create_function_v2(db, name, 0, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                      new std::shared_ptr<Numbering>(numbering), function, nullptr, nullptr,
                                      [](void* share) { delete static_cast<std::shared_ptr<Numbering>*>(share); });
}

} // namespace

void install(sqlite3* db)
{
    const std::lock_guard<std::mutex> held(g_lock);
    if (!g_installed.value(db).expired())
        return;
    auto numbering = std::make_shared<Numbering>(db);
    int rc = registerFunction(db, "diru_unnumbered", numbering, unnumbered);
    if (rc == SQLITE_OK) {
        rc = registerFunction(db, "diru_number", numbering, number);
        if (rc != SQLITE_OK)
            sqlite3_create_function_v2(db, "diru_unnumbered", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK)
        throw SQLite::Exception(db, rc);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, numbering.get());
    sqlite3_rollback_hook(db, onRollback, numbering.get());
    g_installed.removeIf([](const auto& entry) { return entry.value().expired(); }); // connections closed since
    g_installed.insert(db, numbering);
}

} // namespace CommitNumbers
