/*
 * Writes sales rows straight into the tables with SQL, without going through any booking, so that
 * a test starts from a known state. A line belongs to a sale when its invoice argument equals that
 * sale's sno. The two readers then check what the tested code left behind.
 */
#pragma once
// Rows the sales tests start from.
#include "SyncFixtures.h"

#include "core/Sql.h"

namespace salesfx {

// A stored sale of table "sales" (or "sales_return" with returned = -1).
inline void addSale(const QString& table, qint64 id, qint64 sno, const QString& status = QStringLiteral("synced"),
                    int deleted = 0, int returned = 0,
                    const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    // Only "sales" gets the isReturned column here. The column list, the placeholders and the
    // bound values all branch on this flag and must change together: seven values for "sales", six
    // for any other table.
    const bool mark = table == QLatin1String("sales");
    // A table name can't be bound as a parameter, so it is joined into the text; pass a fixed
    // name.
    sql::exec(QStringLiteral("INSERT INTO ") + table
                  + QStringLiteral(" (id, server_id, branchId, SNO, CID, CName, COldBalance, TotalAmount, Discount, "
                                   "NetAmount, Paid, Balance, date, is_deleted, sync_status, updated_at")
                  + (mark ? QStringLiteral(", isReturned") : QString())
                  + QStringLiteral(") VALUES (?, ?, 7, ?, 0, 'Cash Customer', 0, 150, 0, 150, 150, 0, '01-05-2026', ?, ?, ?")
                  + (mark ? QStringLiteral(", ?") : QString()) + QStringLiteral(")"),
              mark ? sql::Params{id, QStringLiteral("s-%1").arg(id), sno, deleted, status, updatedAt, returned}
                   : sql::Params{id, QStringLiteral("s-%1").arg(id), sno, deleted, status, updatedAt});
}

// A stored line of "sales_details" or "sales_return_details".
inline void addLine(const QString& table, qint64 sno, qint64 invoice, const QString& status = QStringLiteral("synced"),
                    int deleted = 0, const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    // The fixed amounts agree with each other: 250 x 0.4 = 100.
    sql::exec(QStringLiteral("INSERT INTO ") + table
                  + QStringLiteral(" (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, Discount, "
                                   "Total, Margin, name, InvoiceID, date, time, is_deleted, sync_status, updated_at) "
                                   "VALUES (?, ?, 7, 11, 'Rice', 250, 0.4, 0, 100, 20, 'Ali', ?, '01-05-2026', "
                                   "'10:00:00 AM', ?, ?, ?)"),
              {sno, QStringLiteral("l-%1").arg(sno), invoice, deleted, status, updatedAt});
}

// The text lands right after FROM, so it may carry a condition with placeholders, as in "sales
// WHERE SNO = ?".
inline int count(const QString& tableAndCondition, const sql::Params& params = {})
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition, params).toInt();
}

inline QVariant value(const QString& statement, const sql::Params& params = {})
{
    return sql::scalar(statement, params);
}

} // namespace salesfx
