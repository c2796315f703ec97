/*
 * Describes an invoice table for upload, download and merge, and reads and inserts its rows. The
 * reading methods share one statement builder, so they return rows in rowid order. Downloaded rows
 * get their branch, deletion mark and time stamp from downloaded(), while insert() fills in the
 * missing ids and the branch for new rows.
 */
#include "products/InvoiceTable.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/TimeUtil.h"

namespace {

QString selectStatement(const QString& table, const QString& where, int limit)
{
    QString statement = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    statement += QStringLiteral(" ORDER BY rowid");
    // A negative limit means no limit; 0 is a real limit and returns no rows.
    if (limit >= 0)
        statement += QStringLiteral(" LIMIT ") + QString::number(limit);
    return statement;
}

// The server's stamp when it reads as a time; else now, so the copy wins.
QString serverStamp(const std::optional<QString>& text)
{
    if (text && TimeUtil::parse(*text).isValid())
        return *text;
    return TimeUtil::nowUtcIso();
}

} // namespace

InvoiceTable InvoiceTable::described(const QString& table, const QString& name, Kind kind, bool uploadsDeleted,
                                     UploadPlan words, const QString& path)
{
    InvoiceTable t;
    t.table = table;
    t.name = name;
    t.kind = kind;
    t.key = QStringLiteral("server_id");
    t.upload = std::move(words);
    // Set after the move, so the name and the timeout replace whatever the given plan carried.
    t.upload.name = name;
    t.upload.replyTimeoutMs = 10000;
    // Without this filter, rows marked deleted would count as pending for a table that doesn't
    // upload them.
    if (!uploadsDeleted)
        t.upload.pendingFilter = UploadPlan::where(QStringLiteral("is_deleted = 0"));
    t.download.name = name;
    t.download.path = path;
    t.merge.name = name;
    t.merge.rule = MergePlan::Rule::NewerWins;
    // A merge leaves these columns as they are stored here: the branch for both kinds, and for a
    // line its own SNO too.
    t.merge.keepOnUpdate = kind == Kind::Line ? QStringList{QStringLiteral("SNO"), QStringLiteral("branchId")}
                                              : QStringList{QStringLiteral("branchId")};
    return t;
}

QList<sql::Row> InvoiceTable::select(const QString& where, const sql::Params& params, int limit) const
{
    return sql::query(selectStatement(table, where, limit), params);
}

void InvoiceTable::each(const QString& where, const sql::Params& params,
                        const std::function<void(const sql::RowView&)>& fn) const
{
    sql::eachRow(selectStatement(table, where, -1), params, fn);
}

void InvoiceTable::each(const std::function<void(const sql::Row&)>& fn) const
{
    sql::each(selectStatement(table, {}, -1), {}, fn);
}

QString InvoiceTable::ofInvoices()
{
    // The whole list is bound as one JSON text, so the statement stays the same however many
    // invoices are asked for.
    return QStringLiteral("InvoiceID IN (SELECT value FROM json_each(?))");
}

QString InvoiceTable::invoiceList(const QList<qint64>& invoices)
{
    // Invoices 4 and 7 give "[4,7]"; an empty list gives "[]", which matches no row.
    QStringList ids;
    for (qint64 n : invoices)
        ids << QString::number(n);
    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
}

sql::Row InvoiceTable::downloaded(sql::Row columns, qint64 isDeleted, const std::optional<QString>& updatedAt)
{
    // Only a missing or null branch is filled in; a 0 from the server stays, whereas insert()
    // replaces it.
    if (columns.value(QStringLiteral("branchId")).isNull())
        columns.insert(QStringLiteral("branchId"), Session::instance().branchId());
    columns.insert(QStringLiteral("is_deleted"), isDeleted);
    columns.insert(QStringLiteral("updated_at"), serverStamp(updatedAt));
    return columns;
}

Result<sql::Row> InvoiceTable::insert(sql::Row values, const std::optional<QString>& serverId) const
{
    const QString idColumn = kind == Kind::Line ? QStringLiteral("SNO") : QStringLiteral("id");
    // A missing, null or zero id reads as 0 and gets a generated one; any other id is kept.
    if (values.value(idColumn).toLongLong() == 0)
        values.insert(idColumn, UniqueIdGenerator::generate());
    // This overwrites a server_id already in values, so a caller that wants a certain one must
    // pass it as serverId.
    values.insert(QStringLiteral("server_id"),
                  serverId && !serverId->isEmpty() ? *serverId : ServerIdGenerator::generate());
    if (values.value(QStringLiteral("branchId")).toLongLong() == 0)
        values.insert(QStringLiteral("branchId"), Session::instance().branchId());
    if (stampsWrites)
        values.insert(QStringLiteral("updated_at"), TimeUtil::nowUtcIso());
    QStringList columns;
    QStringList marks;
    // The keys become column names in the statement text, so they must be real columns of the
    // table. The values are bound in the same map order, which keeps each one with its column.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
    }
    try {
        // The row with the table's defaults comes back from the insert itself:
        // no second read per line inside a booking. (A whole figure in a REAL
        // column may come back as an integer; the readers take both alike.)
        return sql::query(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", "))
                              + QStringLiteral(") RETURNING *"),
                          values.values())
            .value(0);
    } catch (const std::exception& e) {
        // A database error is logged and returned as a Failure rather than thrown, so the caller
        // has to check the result to stop its booking.
        return Failure{sql::reasonLogged(QStringLiteral("Error inserting ") + name + QStringLiteral(": "), e)};
    }
}
