/*
 * Books cash sales through the application's connection, counts them by their description on that
 * connection or on one handed in, and reads or rewrites whole files as raw bytes.
 */
#include "CashSales.h"

#include "core/Booking.h"
#include "core/Sql.h"

#include <QFile>
#include <QTest>

#include <SQLiteCpp/Database.h>

namespace CashSales {

Outcome sell(int number)
{
    return Booking::run([number] {
        // Both counts below match on this description, so the three statements must change
        // together.
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in, description) VALUES (?, ?, 1, 859, 'Sale')"),
                  {number, QStringLiteral("sale-%1").arg(number)});
        return Outcome{};
    });
}

int salesOf(SQLite::Database& db)
{
    return db.execAndGet("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'").getInt();
}

int sales()
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM cash_flow WHERE description = 'Sale'")).toInt();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty array as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace CashSales
