#include "core/database/FileStates.h"

#include "core/database/CommitNumbers.h"
#include "core/database/Wal.h"
#include "core/Log.h"
#include "core/Sql.h"

#include <QSet>
#include <QtEndian>
#include <QStringList>

#include <map>
#include <optional>
#include <unistd.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

namespace FileStates {
namespace {

const char* const kStates = "file_states";
const char* const kPast = "past_file_states";
// Where an earlier version kept the last state as well.
const char* const kEarlierLast = "last_file_state";
// Beyond what one statement of a booking or a merge changes (SQLite's
// default spills at 64 KiB, and a spilled journal stays a file for the rest
// of the transaction). SQLite allocates it whole for every writing statement:
// under 128 KiB that comes from the heap, never a mapping of its own (the
// sanitizers map each larger one, a millisecond a statement).
constexpr int kStatementJournalInMemory = 120 << 10;

// The tables a trigger can follow: every table of the file but SQLite's own,
// the states' and those of a virtual table (the virtual table and the tables
// it keeps its rows in, which it writes from inside its own statements).
QStringList followedTables(SQLite::Database& connection)
{
    QStringList tables;
    SQLite::Statement st(connection, "SELECT name FROM pragma_table_list WHERE schema = 'main' AND type = 'table'"
                                     " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (st.executeStep()) {
        const QString name = QString::fromUtf8(st.getColumn(0).getText());
        if (!isOwnTable(name))
            tables << name;
    }
    return tables;
}

QSet<QString> madeTriggers(SQLite::Database& connection)
{
    QSet<QString> made;
    SQLite::Statement st(connection, "SELECT name FROM temp.sqlite_master WHERE type = 'trigger'");
    while (st.executeStep())
        made.insert(QString::fromUtf8(st.getColumn(0).getText()));
    return made;
}

// SQLite's page of a table's rows, a leaf of its tree.
constexpr quint8 kTableLeaf = 0x0d;

// SQLite's variable-length integer at at, moving at past it.
quint64 varint(const QByteArray& page, int& at)
{
    quint64 value = 0;
    for (int i = 0; i < 9 && at < page.size(); ++i) {
        const auto byte = quint8(page.at(at++));
        if (i == 8)
            return (value << 8) | byte;
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return value;
}

// A record's integer of serial type `type` at at: big-endian and signed;
// types 8 and 9 are 0 and 1. None for any other type.
std::optional<qint64> integerAt(const QByteArray& page, int at, quint64 type)
{
    static constexpr int kSize[] = {0, 1, 2, 3, 4, 6, 8};
    if (type == 8 || type == 9)
        return qint64(type - 8);
    if (type < 1 || type > 6 || at + kSize[type] > page.size())
        return std::nullopt;
    qint64 value = qint8(page.at(at));
    for (int i = 1; i < kSize[type]; ++i)
        value = (value << 8) | quint8(page.at(at + i));
    return value;
}

// Whether the file's states are on one page, the root of their table: read
// from a file alone, torn by a checkpoint cut short, only a single page is
// sure to hold one state of the file.
bool statesOnOnePage(SQLite::Database& fileAlone)
{
    SQLite::Statement root(fileAlone, "SELECT pagetype FROM dbstat WHERE name = 'file_states' AND path = '/'");
    return root.executeStep() && root.getColumn(0).getString() == "leaf";
}

} // namespace

void beforeSqliteStarts()
{
    if (sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory) != SQLITE_OK)
        dlog(QStringLiteral("⚠️ Statement journals spill to disk early: numbered writes run slower"));
}

void createTable(SQLite::Database& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS file_states (seq INTEGER PRIMARY KEY, state INTEGER NOT NULL)");
    db.exec("CREATE TABLE IF NOT EXISTS past_file_states (seq INTEGER PRIMARY KEY, state INTEGER NOT NULL)");
    db.exec("DROP TABLE IF EXISTS last_file_state");
}

bool isOwnTable(const QString& table)
{
    return table == QLatin1String(kStates) || table == QLatin1String(kPast) || table == QLatin1String(kEarlierLast);
}

void number(SQLite::Database& connection)
{
    if (!connection.tableExists(kStates))
        return; // a file without states: its commits stay unnumbered
    CommitNumbers::install(connection.getHandle());
    const QSet<QString> made = madeTriggers(connection);
    QStringList missing;
    for (const QString& table : followedTables(connection)) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString trigger = QStringLiteral("diru_numbered_%1_%2").arg(QLatin1String(event), table);
            if (!made.contains(trigger))
                missing << QStringLiteral("CREATE TEMP TRIGGER ") + sql::quoteIdentifier(trigger)
                        + QStringLiteral(" AFTER ") + QLatin1String(event) + QStringLiteral(" ON main.")
                        + sql::quoteIdentifier(table)
                        + QStringLiteral(" WHEN diru_unnumbered() BEGIN INSERT OR IGNORE INTO file_states (state)"
                                         " VALUES (diru_number()); END");
        }
    }
    if (missing.isEmpty())
        return;
    // A trigger names the table it writes without its schema: no temporary
    // table has its name, so it is the file's. Its insert is OR IGNORE,
    // though its state is never null: an insert that may fail would give
    // every statement of a numbered connection a statement journal.
    // One transaction, or part of the caller's; a table no trigger can
    // follow leaves the others numbered.
    connection.exec("SAVEPOINT numbering");
    for (const QString& statement : std::as_const(missing)) {
        try {
            connection.exec(statement.toUtf8().constData());
        } catch (const std::exception& e) {
            dlog(QStringLiteral("⚠️ A table's commits are not numbered: ") + sql::describe(e));
        }
    }
    connection.exec("RELEASE numbering");
}

Pairing pairing(SQLite::Database& fileAlone, SQLite::Database& withLog)
{
    try {
        if (!fileAlone.tableExists(kStates) || !withLog.tableExists(kStates))
            return Pairing::Unknown;
        SQLite::Statement last(fileAlone, "SELECT state FROM file_states ORDER BY seq DESC LIMIT 1");
        if (!last.executeStep())
            return Pairing::Unknown;
        const qint64 fileState = last.getColumn(0).getInt64();
        SQLite::Statement states(withLog, "SELECT 1 FROM file_states WHERE state = ?");
        states.bind(1, static_cast<int64_t>(fileState));
        if (states.executeStep())
            return Pairing::Paired;
        SQLite::Statement any(withLog, "SELECT 1 FROM file_states LIMIT 1");
        if (!any.executeStep())
            return Pairing::Unknown;
        return statesOnOnePage(fileAlone) ? Pairing::Apart : Pairing::Unknown;
    } catch (const std::exception&) {
        return Pairing::Unknown;
    }
}

int statesRoot(SQLite::Database& file)
{
    SQLite::Statement root(file, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?");
    root.bind(1, kStates);
    return root.executeStep() ? root.getColumn(0).getInt() : 0;
}

bool hasStates(SQLite::Database& file)
{
    if (!file.tableExists(kStates))
        return false;
    SQLite::Statement any(file, "SELECT 1 FROM file_states LIMIT 1");
    return any.executeStep();
}

std::vector<Row> rowsOnPage(const QByteArray& page, bool strict)
{
    std::vector<Row> rows;
    if (page.size() < 8 || quint8(page.at(0)) != kTableLeaf)
        return rows;
    const int cells = qFromBigEndian<quint16>(page.constData() + 3);
    for (int c = 0; c < cells && 8 + 2 * c + 2 <= page.size(); ++c) {
        int at = qFromBigEndian<quint16>(page.constData() + 8 + 2 * c);
        (void)varint(page, at); // the row's size
        const auto seq = qint64(varint(page, at));
        const int recordStart = at;
        const int headerEnd = recordStart + int(varint(page, at));
        const quint64 seqType = varint(page, at);
        const quint64 type = varint(page, at);
        const std::optional<qint64> state = at == headerEnd && seqType == 0 ? integerAt(page, headerEnd, type) : std::nullopt;
        if (state)
            rows.push_back({seq, *state});
        else if (strict)
            return {};
    }
    return rows;
}

std::vector<Row> statesInLog(int logFd)
{
    const Wal::Recovered log = Wal::recover(logFd);
    if (!log.header)
        return {};
    // Each page as the log's last commit that wrote it left it.
    std::map<std::uint32_t, std::int64_t> lastOf;
    for (const Wal::Frame& frame : log.frames)
        lastOf[frame.page] = frame.pageAt;
    std::map<qint64, qint64> bySeq;
    QByteArray page(int(log.header->pageSize), Qt::Uninitialized);
    for (const auto& [number, at] : lastOf) {
        if (::pread(logFd, page.data(), size_t(page.size()), off_t(at)) != ssize_t(page.size()))
            continue;
        for (const Row& row : rowsOnPage(page, true))
            bySeq[row.seq] = row.state;
    }
    std::vector<Row> rows;
    for (const auto& [seq, state] : bySeq)
        rows.push_back({seq, state});
    return rows;
}

bool logGrownFromAState(int logFd)
{
    const std::vector<Row> rows = statesInLog(logFd);
    return !rows.empty() && rows.front().state != CommitNumbers::kWithoutStates;
}

std::optional<qint64> lastState(SQLite::Database& fileAlone)
{
    if (!fileAlone.tableExists(kStates))
        return std::nullopt;
    SQLite::Statement last(fileAlone, "SELECT state FROM file_states ORDER BY seq DESC LIMIT 1");
    return last.executeStep() ? std::optional<qint64>(last.getColumn(0).getInt64()) : std::nullopt;
}

Passage passage(SQLite::Database& fileAlone, const Row& state)
{
    if (!hasStates(fileAlone))
        return Passage::Forgotten;
    for (const char* table : {kStates, kPast}) {
        if (!fileAlone.tableExists(table))
            continue;
        SQLite::Statement at(fileAlone, std::string("SELECT state FROM ") + table + " WHERE seq = ?");
        at.bind(1, static_cast<int64_t>(state.seq));
        if (at.executeStep())
            return at.getColumn(0).getInt64() == state.state ? Passage::Through : Passage::Elsewhere;
    }
    SQLite::Statement last(fileAlone, "SELECT max(seq) FROM file_states");
    return last.executeStep() && last.getColumn(0).getInt64() < state.seq ? Passage::Elsewhere : Passage::Forgotten;
}

} // namespace FileStates
