#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <memory>

// Thin helpers over the one SQLite connection: values always travel as bound
// parameters, rows come back as maps keyed by column name.
namespace sql {

using Params = QVariantList;
using Row = QVariantMap;

// The open connection; throws SQLite::Exception when there is none or it was closed.
SQLite::Database& db();

void bind(SQLite::Statement& st, const Params& params);
QVariant columnValue(const SQLite::Column& c);
Row readRow(SQLite::Statement& st);

// Runs a statement that returns nothing; the number of rows changed.
int exec(const QString& statement, const Params& params = {});
QList<Row> query(const QString& statement, const Params& params = {});
// The first row, or an empty map.
Row queryOne(const QString& statement, const Params& params = {});
// The first column of the first row, or a null variant.
QVariant scalar(const QString& statement, const Params& params = {});

// Drops the reused statements; called before the connection closes (a
// connection with statements left open cannot close).
void forgetStatements();

// Runs a query and hands each row to fn as it is read: a large list converts
// its rows one by one instead of holding every map first.
void each(const QString& statement, const Params& params, const std::function<void(const Row&)>& fn);

class Lease;

// A statement run many times (bulk merges, the lines of a booking), taken from
// the connection's statement cache for as long as this object lives: making
// one again for the same text costs no new prepare.
class Prepared {
public:
    explicit Prepared(const QString& statement);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    int exec(const Params& params);
    QList<Row> query(const Params& params);
    // Binds params and steps to the first row (false: none), for reads by
    // column index; the statement is reset by the next run.
    bool first(const Params& params);
    SQLite::Statement& statement();

private:
    SQLite::Statement& fresh(const Params& params);
    std::unique_ptr<Lease> m_lease;
};

// Double-quotes an identifier so a name read from a file can't change a statement.
QString quoteIdentifier(const QString& name);

// Whether an SQLite result code says the file is damaged or not a database.
bool isDamage(int code);

// "<message> (code N/extended M)" for logs.
QString describe(const std::exception& e);
// Why it failed, worded for the person at the till: SQLite's message without
// its codes, or a short plain sentence where SQLite's words are cryptic ("file
// is not a database", "database or disk is full", ...). Codes stay in the logs.
QString reason(const std::exception& e);
// Logs "<what>: <message with its codes>" and gives what the screen shows:
// "<what>: <reason>" (the reason alone when `what` is empty).
QString reasonLogged(const QString& what, const std::exception& e);

} // namespace sql
