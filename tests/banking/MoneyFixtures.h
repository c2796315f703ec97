/*
 * Seeds rows for the money tests and reads back what the database holds. The insert helpers write
 * through plain SQL, so no controller or booking code runs and no ledger row appears beside them.
 * The page helpers build a new ListWindow on each call, narrow it by the given condition and read
 * rows or sums from it, so what they return reflects the tables at that moment.
 */
#pragma once
// Rows the money tests start from.
#include "SyncFixtures.h"

#include "banking/MoneyQuery.h"
#include "core/ListWindow.h"
#include "core/Sql.h"

namespace money {

// Names derive from the id: account 3 becomes server id "acc-3", name "Bank 3" and number "AC-3",
// texts that transfer tests compare against. The opening date is a literal in the statement, so it
// has no entry in the argument list.
inline void addAccount(qint64 id, double amount, const QString& status = QStringLiteral("synced"), int deleted = 0,
                       qint64 branch = 7, const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    sql::exec("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, opening_date, "
              "is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, '01-01-2026', ?, ?, ?)",
              {id, QString(QStringLiteral("acc-") + QString::number(id)), branch, QString(QStringLiteral("Bank ") + QString::number(id)),
               QString(QStringLiteral("AC-") + QString::number(id)), amount, deleted, status, updatedAt});
}

// Inserts for branch 7, the default branch of addAccount(), and doesn't update an existing row.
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

// What a money page shows: its list query narrowed by its controller's
// condition, the rows in the page's order and the figures it sums aside over
// them (with "list_count").
inline QList<sql::Row> pageRows(const ListQuery& list, const MoneyCondition& shown)
{
    ListWindow page(list);
    page.setFilter(shown.sql, shown.args);
    QList<sql::Row> rows;
    for (int i = 0; i < page.count(); ++i)
        rows << page.row(i);
    return rows;
}
inline sql::Row pageFigures(const ListQuery& list, const MoneyCondition& shown, const QString& figures)
{
    ListWindow page(list);
    page.setFilter(shown.sql, shown.args);
    return page.countWith(figures);
}
inline QList<qint64> pageIds(const ListQuery& list, const MoneyCondition& shown)
{
    QList<qint64> out;
    for (const sql::Row& r : pageRows(list, shown))
        out << r.value(QStringLiteral("id")).toLongLong();
    return out;
}

// The table name is joined into the text because SQL can't bind an identifier as a parameter.
inline int count(const QString& table)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace money
