/*
 * Runs the two UPDATEs that the party controllers share: marking a row deleted and moving its
 * balance. Both take the table name from the caller, quote it as an identifier, bind the values
 * and touch live rows only. An unmatched key or a caught exception comes back as a failure, so
 * callers test the result before they announce a change.
 */
#include "parties/PartyWrites.h"

#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/PartyFailure.h"
#include "parties/PartyFields.h"

namespace PartyWrites {

Outcome softDelete(const QString& table, const QString& keyColumn, qint64 key, const QString& noun)
{
    const QString what = QStringLiteral("Error deleting ") + noun + QStringLiteral(": ");
    try {
        const int n = sql::exec(QStringLiteral("UPDATE ") + sql::quoteIdentifier(table)
                                    + QStringLiteral(" SET is_deleted = 1, sync_status = 'pending', updated_at = ? WHERE ")
                                    + sql::quoteIdentifier(keyColumn) + QStringLiteral(" = ? AND is_deleted = 0"),
                                {TimeUtil::nowUtcIso(), key});
        // A second delete of the same key matches nothing, as the WHERE wants is_deleted = 0, and
        // ends here as a failure.
        if (n == 0)
            return partyFailure(what + QStringLiteral("no live row with ") + keyColumn + QLatin1Char(' ') + QString::number(key));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(what, e)};
    }
    return {};
}

Result<double> moveBalance(const QString& table, qint64 id, double delta, const QString& noun)
{
    const QString what = QStringLiteral("Error updating ") + noun + QStringLiteral(" balance: ");
    // NaN and infinity are turned away before the UPDATE, so neither reaches the stored balance.
    if (!qIsFinite(delta))
        return partyFailure(what + QStringLiteral("the amount is not a number"));
    try {
        // SQL adds to the balance it finds, so no value read earlier can overwrite a newer one.
        // NULL counts as 0: moved by 12.5 it becomes 12.5.
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("UPDATE ") + sql::quoteIdentifier(table)
                + QStringLiteral(" SET balance = ROUND(COALESCE(balance, 0) + ?, 2), sync_status = 'pending', "
                                 "updated_at = ? WHERE id = ? AND is_deleted = 0 RETURNING balance"),
            {PartyFields::cents(delta), TimeUtil::nowLocalIso(), id});
        // Several live rows under one id would move several balances: the
        // caller's booking rolls them back.
        if (rows.size() != 1)
            return partyFailure(what + (rows.isEmpty() ? QStringLiteral("no live ") : QStringLiteral("several rows for "))
                                + noun + QStringLiteral(" with id ") + QString::number(id));
        return PartyFields::cents(rows.first().value(QStringLiteral("balance")).toDouble());
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(what, e)};
    }
}

} // namespace PartyWrites
