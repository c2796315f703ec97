/*
 * Assembles the SQL text for finding, adding and updating server rows in a table; it runs nothing
 * itself. Callers bind the values, so the order of the question marks in each text is part of the
 * contract. A row still pending is reported by the lookup and excluded by the update, both through
 * PendingRows::condition.
 */
#include "sync/RowStatements.h"

#include "core/Sql.h"
#include "sync/PendingRows.h"

namespace RowStatements {

QString lookup(const QString& table, const QString& keyColumn, const QStringList& extra, const QString& preferColumn)
{
    QString text = QStringLiteral("SELECT rowid AS __rowid, (") + PendingRows::condition(table) + QStringLiteral(") AS pending");
    for (const QString& c : extra)
        text += QStringLiteral(", ") + sql::quoteIdentifier(c);
    // IS, unlike =, also matches null with null. The test yields 1 or 0, so descending order puts
    // a matching row first; rowid settles ties.
    const QString prefer = preferColumn.isEmpty() ? QString()
                                                  : u'(' + sql::quoteIdentifier(preferColumn) + QStringLiteral(" IS ?) DESC, ");
    return text + QStringLiteral(" FROM ") + sql::quoteIdentifier(table) + QStringLiteral(" WHERE ")
        + sql::quoteIdentifier(keyColumn) + QStringLiteral(" = ? ORDER BY ") + prefer + QStringLiteral("rowid LIMIT 1");
}

QString insert(const QString& table, const QStringList& columns)
{
    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << sql::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO ") + sql::quoteIdentifier(table) + QStringLiteral(" (")
        + quoted.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')';
}

QString update(const QString& table, const QStringList& columns, const QString& keyColumn)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << sql::quoteIdentifier(c) + QStringLiteral(" = ?");
    // The pending test is part of the statement itself, so a row that became pending after its
    // lookup is still left alone.
    return QStringLiteral("UPDATE ") + sql::quoteIdentifier(table) + QStringLiteral(" SET ")
        + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + sql::quoteIdentifier(keyColumn)
        + QStringLiteral(" = ? AND NOT (") + PendingRows::condition(table) + u')';
}

} // namespace RowStatements
