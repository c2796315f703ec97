#include "core/Sql.h"

#include "core/database/BusyWaits.h"
#include "core/database/DatabaseWatch.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "core/SqlThread.h"
#include "core/WithReason.h"
#include "core/Wording.h"

#include <SQLiteCpp/Exception.h>
#include <QHash>
#include <QStringList>

#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace sql {

namespace {
// A thread doing long writes has a connection of its own.
thread_local SQLite::Database* t_connection = nullptr;
} // namespace

void useOnThisThread(SQLite::Database* connection)
{
    t_connection = connection;
}

SQLite::Database& db()
{
    return t_connection ? *t_connection : OfflineDB::handle();
}

void bind(SQLite::Statement& st, const Params& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        if (!v.isValid() || v.isNull()) {
            st.bind(idx);
            continue;
        }
        if (Fields::isIntegral(v)) {
            st.bind(idx, static_cast<int64_t>(v.toLongLong()));
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
            st.bind(idx, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            st.bind(idx, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            st.bind(idx, b.constData(), static_cast<int>(b.size()));
            break;
        }
        default: {
            const QByteArray u = v.toString().toUtf8();
            st.bind(idx, std::string(u.constData(), static_cast<size_t>(u.size())));
            break;
        }
        }
    }
}

QVariant columnValue(const SQLite::Column& c)
{
    switch (c.getType()) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(c.getInt64());
    case SQLITE_FLOAT:
        return c.getDouble();
    case SQLITE_TEXT:
        return QString::fromUtf8(c.getText(), c.getBytes());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(c.getBlob()), c.getBytes());
    default:
        return QVariant();
    }
}

Row readRow(SQLite::Statement& st)
{
    Row row;
    const int n = st.getColumnCount();
    for (int i = 0; i < n; ++i)
        row.insert(QString::fromUtf8(st.getColumnName(i)), columnValue(st.getColumn(i)));
    return row;
}

namespace {
// The names once per statement: every row's map shares them.
QStringList columnNames(SQLite::Statement& st)
{
    QStringList names;
    const int n = st.getColumnCount();
    names.reserve(n);
    for (int i = 0; i < n; ++i)
        names << QString::fromUtf8(st.getColumnName(i));
    return names;
}

void readInto(SQLite::Statement& st, const QStringList& names, Row& row)
{
    for (int i = 0; i < names.size(); ++i)
        row.insert(names.at(i), columnValue(st.getColumn(i)));
}

QList<Row> readAll(SQLite::Statement& st)
{
    const QStringList names = columnNames(st);
    QList<Row> rows;
    while (st.executeStep()) {
        Row row;
        readInto(st, names, row);
        rows.append(std::move(row));
    }
    return rows;
}
} // namespace

namespace {
std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Statements prepared once per connection and reused: reads by key run many
// times a second (a list refreshing the rows a merge touched), and preparing
// costs more than running them.
struct CachedStatement {
    std::unique_ptr<SQLite::Statement> st;
    bool busy = false;
};
constexpr int kCacheLimit = 256;

QHash<QString, std::shared_ptr<CachedStatement>>& statementCache()
{
    // Per thread: a statement belongs to the connection of the thread that made it.
    thread_local QHash<QString, std::shared_ptr<CachedStatement>> cache;
    return cache;
}

} // namespace

// A statement lent for one call (or a Prepared's life); reset when it ends, so
// that no cached statement keeps a read open (a COMMIT would fail on it). A
// statement already lent (a nested call with the same text) is prepared afresh
// instead.
class Lease {
public:
    explicit Lease(const QString& text)
    {
        auto& cache = statementCache();
        auto it = cache.find(text);
        if (it != cache.end() && !(*it)->busy) {
            m_entry = *it;
        } else if (it == cache.end()) {
            if (cache.size() >= kCacheLimit)
                evictIdle(cache);
            m_entry = std::make_shared<CachedStatement>();
            m_entry->st = std::make_unique<SQLite::Statement>(db(), utf8(text));
            cache.insert(text, m_entry);
        } else {
            m_own = std::make_unique<SQLite::Statement>(db(), utf8(text));
        }
        if (m_entry)
            m_entry->busy = true;
        statement().clearBindings();
    }
    ~Lease()
    {
        try {
            statement().reset();
        } catch (...) {
        }
        if (m_entry)
            m_entry->busy = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SQLite::Statement& statement() { return m_entry ? *m_entry->st : *m_own; }

private:
    static void evictIdle(QHash<QString, std::shared_ptr<CachedStatement>>& cache)
    {
        for (auto it = cache.begin(); it != cache.end();)
            it = (*it)->busy ? std::next(it) : cache.erase(it);
    }
    std::shared_ptr<CachedStatement> m_entry;
    std::unique_ptr<SQLite::Statement> m_own;
};

void forgetStatements()
{
    auto& cache = statementCache();
    for (auto it = cache.begin(); it != cache.end();)
        it = (*it)->busy ? std::next(it) : cache.erase(it);
}

int exec(const QString& statement, const Params& params)
{
    Lease b(statement);
    bind(b.statement(), params);
    return b.statement().exec();
}

QList<Row> query(const QString& statement, const Params& params)
{
    Lease b(statement);
    SQLite::Statement& st = b.statement();
    bind(st, params);
    return readAll(st);
}

Row queryOne(const QString& statement, const Params& params)
{
    Lease b(statement);
    SQLite::Statement& st = b.statement();
    bind(st, params);
    if (st.executeStep())
        return readRow(st);
    return {};
}

QVariant scalar(const QString& statement, const Params& params)
{
    Lease b(statement);
    SQLite::Statement& st = b.statement();
    bind(st, params);
    if (st.executeStep() && st.getColumnCount() > 0)
        return columnValue(st.getColumn(0));
    return {};
}

void each(const QString& statement, const Params& params, const std::function<void(const Row&)>& fn)
{
    Lease b(statement);
    SQLite::Statement& st = b.statement();
    bind(st, params);
    const QStringList names = columnNames(st);
    Row row; // one map refilled: its nodes are reused row after row
    while (st.executeStep()) {
        readInto(st, names, row);
        fn(row);
    }
}

Prepared::Prepared(const QString& statement)
    : m_lease(std::make_unique<Lease>(statement))
{
}

Prepared::~Prepared() = default;

SQLite::Statement& Prepared::statement()
{
    return m_lease->statement();
}

SQLite::Statement& Prepared::fresh(const Params& params)
{
    SQLite::Statement& st = statement();
    // tryReset: after a failed run, reset() would throw that old failure again
    // and fail the next, good, values too.
    st.tryReset();
    st.clearBindings();
    bind(st, params);
    return st;
}

int Prepared::exec(const Params& params)
{
    SQLite::Statement& st = fresh(params);
    const int n = st.exec();
    st.reset();
    return n;
}

QList<Row> Prepared::query(const Params& params)
{
    SQLite::Statement& st = fresh(params);
    QList<Row> rows = readAll(st);
    st.reset();
    return rows;
}

bool Prepared::first(const Params& params)
{
    return fresh(params).executeStep();
}

QString quoteIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool isDamage(int code)
{
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

namespace {

// A commit the watch refused: the file can't be trusted any more, or its log
// lost its name.
bool refusedByTheWatch(const std::exception& e)
{
    const auto* se = dynamic_cast<const SQLite::Exception*>(&e);
    return se && se->getExtendedErrorCode() == SQLITE_CONSTRAINT_COMMITHOOK
        && DatabaseWatch::lastFound() != DatabaseWatch::Standing::Ours;
}

} // namespace

QString describe(const std::exception& e)
{
    if (refusedByTheWatch(e))
        return QStringLiteral("commit refused: ") + DatabaseWatch::loggedReason();
    if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e)) {
        return QString::fromUtf8(se->what()) + QStringLiteral(" (code ") + QString::number(se->getErrorCode())
            + QStringLiteral("/extended ") + QString::number(se->getExtendedErrorCode()) + QLatin1Char(')');
    }
    return QString::fromUtf8(e.what());
}

namespace {

// SQLite's primary code of an exception: its own, or the one whose words it
// carries (a message passed on in a plain exception); -1 when neither.
int primaryCode(const std::exception& e)
{
    if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e)) {
        const int code = se->getErrorCode() >= 0 ? se->getErrorCode() : se->getExtendedErrorCode();
        if (code >= 0)
            return code & 0xff;
    }
    const char* what = e.what();
    for (const int code : {SQLITE_NOTADB, SQLITE_CORRUPT, SQLITE_FULL, SQLITE_READONLY, SQLITE_BUSY, SQLITE_LOCKED,
                           SQLITE_IOERR, SQLITE_CANTOPEN, SQLITE_PERM, SQLITE_NOMEM}) {
        if (std::strcmp(what, sqlite3_errstr(code)) == 0)
            return code;
    }
    return -1;
}

} // namespace

QString reason(const std::exception& e)
{
    // A commit refused because the file can't be trusted says why it was.
    if (refusedByTheWatch(e))
        return DatabaseWatch::reason();
    switch (primaryCode(e)) {
    case SQLITE_NOTADB:
        return Wording::text("db_reason_not_a_database");
    case SQLITE_CORRUPT:
        return Wording::text("db_reason_damaged");
    case SQLITE_FULL:
        return Wording::text("db_reason_disk_full");
    case SQLITE_READONLY:
        return Wording::text("db_reason_read_only");
    case SQLITE_BUSY:
        // The window's connection gives up soon behind another program's write.
        if (BusyWaits::anotherProgramHeldIt())
            return Wording::text("db_reason_another_program_writes");
        return Wording::text("db_reason_busy");
    case SQLITE_LOCKED:
        return Wording::text("db_reason_busy");
    case SQLITE_IOERR:
        return Wording::text("db_reason_disk");
    case SQLITE_CANTOPEN:
        return Wording::text("db_reason_cant_open");
    case SQLITE_PERM:
        return Wording::text("db_reason_may_not_open");
    case SQLITE_NOMEM:
        return Wording::text("db_reason_no_memory");
    default:
        return QString::fromUtf8(e.what());
    }
}

QString reasonLogged(const QString& what, const std::exception& e)
{
    dlog(QStringLiteral("❌ ") + withReason(what, describe(e)));
    return withReason(what, reason(e));
}

} // namespace sql
