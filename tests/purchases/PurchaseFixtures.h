#pragma once
// Rows the purchase tests start from.
#include "SyncFixtures.h"

#include "core/Sql.h"

namespace purchasefx {

inline bool isLine(const QString& table)
{
    return table.endsWith(QLatin1String("details"));
}

// A stored header of "purchases" or "purchase_return" with server id "h-<id>".
inline void addHeader(const QString& table, qint64 id, qint64 sno, const QString& status = QStringLiteral("synced"),
                      int deleted = 0, const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    const QString date = table == QLatin1String("purchases") ? QStringLiteral("Date") : QStringLiteral("date");
    sql::exec(QStringLiteral("INSERT INTO ") + table
                  + QStringLiteral(" (id, server_id, branchId, SNO, SID, SName, SOldBalance, TotalAmount, Discount, "
                                   "NetAmount, Paid, Balance, ")
                  + date
                  + QStringLiteral(", is_deleted, sync_status, updated_at) VALUES (?, ?, 7, ?, 4, 'Ali Traders', 100, "
                                   "150, 0, 150, 120, 130, '01-05-2026', ?, ?, ?)"),
              {id, QStringLiteral("h-%1").arg(id), sno, deleted, status, updatedAt});
}

// A stored line of "purchase_details" or "purchase_return_details" with server
// id "l-<key>" (key: the SNO when not given).
inline void addLine(const QString& table, qint64 sno, qint64 invoice, const QString& status = QStringLiteral("synced"),
                    int deleted = 0, const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"),
                    qint64 key = -1)
{
    sql::exec(QStringLiteral("INSERT INTO ") + table
                  + QStringLiteral(" (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, Discount, "
                                   "Total, Margin, name, InvoiceID, date, time, is_deleted, sync_status, updated_at) "
                                   "VALUES (?, ?, 7, 11, 'Rice', 250, 0.4, 0, 100, 20, 'Ali Traders', ?, '01-05-2026', "
                                   "'10:00:00 AM', ?, ?, ?)"),
              {sno, QStringLiteral("l-%1").arg(key < 0 ? sno : key), invoice, deleted, status, updatedAt});
}

// A header or a line with server id "h-<key>" or "l-<key>" and SNO `number`
// (a line's invoice is 900).
inline void addRow(const QString& table, qint64 key, qint64 number, const QString& status, int deleted = 0,
                   const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    if (isLine(table))
        addLine(table, number, 900, status, deleted, updatedAt, key);
    else
        addHeader(table, key, number, status, deleted, updatedAt);
}

inline QString serverId(const QString& table, qint64 key)
{
    return (isLine(table) ? QStringLiteral("l-%1") : QStringLiteral("h-%1")).arg(key);
}

inline QVariant value(const QString& statement, const sql::Params& params = {})
{
    return sql::scalar(statement, params);
}

} // namespace purchasefx
