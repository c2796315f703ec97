/*
 * Inserts one purchase header or line and returns the row as the database stored it, defaults
 * included. Both public functions fill in a missing id, server id and branch, then hand a column
 * list and its values to insert(), which builds the statement and reads the row back. Columns and
 * values are matched by position alone, so the two must be changed together.
 */
#include "purchases/PurchaseWrites.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Session.h"

namespace PurchaseWrites {
namespace {

QString serverIdOr(const std::optional<QString>& id)
{
    return id && !id->isEmpty() ? *id : ServerIdGenerator::generate();
}

// Branch 0 counts as missing, like an empty server id above, and the session's branch takes its
// place.
qint64 branchOr(const std::optional<qint64>& branch)
{
    return branch && *branch != 0 ? *branch : Session::instance().branchId();
}

Result<sql::Row> insert(const PurchaseTable& t, const QString& columns, const sql::Params& values)
{
    // One placeholder for each value: three values give "?, ?, ?".
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    try {
        sql::exec(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
                      + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  values);
        // The last insert's rowid belongs to the connection, so this must follow the INSERT with
        // no other insert between them.
        return sql::queryOne(QStringLiteral("SELECT * FROM ") + t.table + QStringLiteral(" WHERE rowid = ?"),
                             {qint64(sql::db().getLastInsertRowid())});
    } catch (const std::exception& e) {
        return Failure{QStringLiteral("Error inserting ") + t.name + QStringLiteral(": ") + sql::describe(e)};
    }
}

} // namespace

Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseHeader& h)
{
    // The date column's name differs between the header tables, so it comes from the table and
    // stands last, matched by h.Date at the end of the values.
    return insert(t,
                  QStringLiteral("id, server_id, branchId, SNO, SID, SName, SOldBalance, TotalAmount, Discount, "
                                 "NetAmount, Paid, Balance, ")
                      + t.dateColumn,
                  {h.id != 0 ? h.id : UniqueIdGenerator::generate(), serverIdOr(h.serverId), branchOr(h.branchId),
                   Fields::bind(h.SNO), Fields::bind(h.SID), Fields::bind(h.SName), Fields::bind(h.SOldBalance),
                   Fields::bind(h.TotalAmount), Fields::bind(h.Discount), Fields::bind(h.NetAmount),
                   Fields::bind(h.Paid), Fields::bind(h.Balance), Fields::bind(h.Date)});
}

Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseLine& l)
{
    return insert(t,
                  QStringLiteral("SNO, ProductID, ProductName, UnitPrice, Quantity, Discount, Total, Margin, name, "
                                 "InvoiceID, date, time, server_id, branchId"),
                  {l.SNO != 0 ? l.SNO : UniqueIdGenerator::generate(), Fields::bind(l.ProductID),
                   Fields::bind(l.ProductName), Fields::bind(l.UnitPrice), Fields::bind(l.Quantity),
                   Fields::bind(l.Discount), Fields::bind(l.Total), Fields::bind(l.Margin), Fields::bind(l.name),
                   Fields::bind(l.InvoiceID), Fields::bind(l.date), Fields::bind(l.time), serverIdOr(l.serverId),
                   branchOr(l.branchId)});
}

} // namespace PurchaseWrites
