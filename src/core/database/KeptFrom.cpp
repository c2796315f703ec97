/*
 * Writes the source database's path as the one row of a new table, and turns an exception on the
 * way into a logged false. A copy that already has the table fails at CREATE TABLE and keeps the
 * row it had.
 */
#include "core/database/KeptFrom.h"

#include "core/Log.h"
#include "core/Sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace KeptFrom {

bool write(SQLite::Database& copy, const QString& databasePath)
{
    try {
        // Destroyed without a commit, it rolls back: a failed insert leaves no empty table.
        SQLite::Transaction transaction(copy);
        copy.exec(QStringLiteral("CREATE TABLE %1 (%2 TEXT NOT NULL)")
                      .arg(QLatin1String(kTable), QLatin1String(kPathColumn))
                      .toStdString());
        SQLite::Statement row(copy, QStringLiteral("INSERT INTO %1 VALUES (?)").arg(QLatin1String(kTable)).toStdString());
        row.bind(1, databasePath.toStdString());
        row.exec();
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        dlog(QStringLiteral("⚠️ A kept copy does not say which file it was kept from: ") + sql::describe(e));
        return false;
    }
}

} // namespace KeptFrom
