/*
 * Inserts party and ledger rows straight into the database with SQL, bypassing the controllers,
 * and reads results back for the checks. Server ids are built from the local key, so a test can
 * name one row from either side: customer 1 is c-1, supplier 1 is s-1 and ledger row 10 is l-10.
 * Rows belong to branch 7 and carry a fixed updated_at unless the caller passes another, so a
 * merge test can pick times before or after it.
 */
#pragma once
// Rows the party tests start from.
#include "SyncFixtures.h"

#include "core/ListWindow.h"
#include "core/Sql.h"
#include "parties/PartyLedgerController.h"

#include <QRegularExpression>

namespace parties {

// As QVariant, name and phone can hold a null as well as text.
inline void addCustomer(qint64 id, double balance, const QString& status = QStringLiteral("synced"), int deleted = 0,
                        const QVariant& name = QStringLiteral("Ali"), const QVariant& phone = QStringLiteral("0300-111"),
                        const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    sql::exec("INSERT INTO customers (id, server_id, branchId, name, phone, address, balance, is_deleted, sync_status, "
              "updated_at) VALUES (?, ?, 7, ?, ?, 'Main Road', ?, ?, ?, ?)",
              {id, QString(QStringLiteral("c-") + QString::number(id)), name, phone, balance, deleted, status, updatedAt});
}

inline void addSupplier(qint64 id, double balance, const QString& status = QStringLiteral("synced"), int deleted = 0,
                        const QString& name = QStringLiteral("Haji Traders"),
                        const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    sql::exec("INSERT INTO suppliers (id, server_id, branchId, name, phone, address, balance, is_deleted, sync_status, "
              "updated_at) VALUES (?, ?, 7, ?, '0311-222', 'Bazaar', ?, ?, ?, ?)",
              {id, QString(QStringLiteral("s-") + QString::number(id)), name, balance, deleted, status, updatedAt});
}

// A ledger row of either table ("customer_ledger" with customer_id and sales,
// "supplier_ledger" with supplier_id and purchase).
inline void addLedgerRow(const QString& table, qint64 sno, qint64 party, const QString& status,
                         const QString& date = QStringLiteral("01-05-2026"), const QString& time = QStringLiteral("10:00:00 AM"),
                         const QString& updatedAt = QStringLiteral("2026-01-01T00:00:00.000Z"))
{
    // Any table name other than customer_ledger gets the supplier columns.
    const bool customer = table == QLatin1String("customer_ledger");
    // Table and column names can't be bound as SQL parameters, so they are joined into the text
    // and only values are bound. The row is a sale or purchase of 100 with nothing paid or
    // returned.
    sql::exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (sno, server_id, branchId, ino, ")
                  + (customer ? QStringLiteral("customer_id, sales") : QStringLiteral("supplier_id, purchase"))
                  + QStringLiteral(", payment, return_amount, balance, payment_type, description, date, time, is_deleted, "
                                   "sync_status, updated_at) VALUES (?, ?, 7, 0, ?, 100, 0, 0, 100, 'Sale', 'Row', ?, ?, 0, ?, ?)"),
              {sno, QString(QStringLiteral("l-") + QString::number(sno)), party, date, time, status, updatedAt});
}

// What a party's ledger page lists: that party's rows through its list query,
// filtered as the ledger controller says, newest first.
inline QList<sql::Row> ledgerPage(PartyLedgerSql::Side side, qint64 party, const PartyLedgerController& ledger)
{
    // The query narrows by party, the controller's condition by what it currently shows; both are
    // in place before a row is counted.
    ListWindow page(PartyLedgerSql::listQuery(side, party));
    const MoneyCondition shown = ledger.listCondition();
    page.setFilter(shown.sql, shown.args);
    QList<sql::Row> rows;
    for (int i = 0; i < page.count(); ++i)
        rows << page.row(i);
    return rows;
}

// The text enters the SQL as it stands, so it may carry a condition, as in "customers WHERE
// server_id = 'c-7'".
inline int count(const QString& tableAndCondition)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tableAndCondition).toInt();
}

inline QVariant value(const QString& statement, const QVariantList& params = {})
{
    return sql::scalar(statement, params);
}

// The keys of an emit's arguments in the order they were written (the wrapper first).
inline QStringList keysOf(const QString& argsText)
{
    QStringList keys;
    // A key is a quoted word directly followed by a colon, so {"customer":[{"id":"1"}]} gives
    // customer, id. The raw text is scanned because a QJsonObject sorts its keys and would lose
    // the written order.
    static const QRegularExpression key(QStringLiteral("\"(\\w+)\":"));
    for (auto it = key.globalMatch(argsText); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

} // namespace parties
