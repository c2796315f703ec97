#pragma once
// Rows the money tests start from.
#include "SyncFixtures.h"

#include "core/Sql.h"

namespace money {

inline void addAccount(qint64 id, double amount, const QString& status = QStringLiteral("synced"), int deleted = 0,
                       qint64 branch = 7, const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    sql::exec("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, opening_date, "
              "is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, '01-01-2026', ?, ?, ?)",
              {id, QString(QStringLiteral("acc-") + QString::number(id)), branch, QString(QStringLiteral("Bank ") + QString::number(id)),
               QString(QStringLiteral("AC-") + QString::number(id)), amount, deleted, status, updatedAt});
}

inline void setCash(double amount, const QString& status = QStringLiteral("synced"),
                    const QString& sid = QStringLiteral("cash-1"))
{
    sql::exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES (?, 7, ?, ?)",
              {sid, amount, status});
}

inline double scalarReal(const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(statement, params).toDouble();
}

inline int count(const QString& table)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace money
