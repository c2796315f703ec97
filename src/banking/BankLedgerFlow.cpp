/*
 * Decides whether a ledger row is money in or out, once in C++ for a single row and once as SQL
 * for sums over many. isIn() and isInSql() must change together, or the totals would contradict
 * the signs shown on the rows.
 */
#include "banking/BankLedgerFlow.h"

#include "core/SqlSums.h"

namespace BankLedgerFlow {

bool isIn(const BankLedgerModel& row)
{
    const QString type = row.transaction_type.trimmed().toLower();
    if (type == QLatin1String("credit") || type == QLatin1String("bank transfer in"))
        return true;
    if (type == QLatin1String("debit") || type == QLatin1String("bank transfer out")
        || type == QLatin1String("salary_payment") || type == QLatin1String("expense transaction"))
        return false;
    // A supplier paid online writes "Online Transfer to ..."; a customer's
    // receipt by the same method is money in.
    if (type == QLatin1String("onlinetransfer"))
        return !row.description.startsWith(QLatin1String("Online Transfer to"), Qt::CaseInsensitive);
    // An opening ("initial") or "update" row, or any other, goes by its sign:
    // an opening overdraft is money out.
    return row.amount >= 0;
}

// A NULL description or amount is read as '' or 0, which both count as money in, like the model's
// defaults. SQLite's LIKE ignores ASCII case, matching the case-insensitive test in isIn().
QString isInSql()
{
    const QString type = QStringLiteral("lower(trim(transaction_type))");
    return QStringLiteral("(CASE WHEN %1 IN ('credit', 'bank transfer in') THEN 1 "
                          "WHEN %1 IN ('debit', 'bank transfer out', 'salary_payment', 'expense transaction') THEN 0 "
                          "WHEN %1 = 'onlinetransfer' THEN COALESCE(description, '') NOT LIKE 'Online Transfer to%' "
                          "ELSE COALESCE(amount, 0) >= 0 END)")
        .arg(type);
}

Money magnitude(const BankLedgerModel& row)
{
    const Money m = Money::fromDouble(row.amount);
    return m < Money() ? -m : m;
}

QString signedText(const BankLedgerModel& row)
{
    // The sign comes from the direction, not the amount: a debit stored as 250 or as -250 gives "-
    // 250.00".
    return (isIn(row) ? QStringLiteral("+ ") : QStringLiteral("- ")) + magnitude(row).plain();
}

QString totalsSql()
{
    // ABS lets both sign habits add up: a debit of -100.00 and a salary_payment of 250.00 give
    // cents_out 35000.
    const QString cents = QStringLiteral("ABS(") + sql::cents(QStringLiteral("amount")) + QLatin1Char(')');
    return QStringLiteral("SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS cents_in, SUM(CASE WHEN %1 THEN 0 ELSE %2 END) AS cents_out")
        .arg(isInSql(), cents);
}

Totals totalsOf(const QVariantMap& row)
{
    // SUM over no rows is NULL, which toLongLong() turns into 0, so an empty ledger gives zero
    // totals.
    return {Money::fromCents(row.value(QStringLiteral("cents_in")).toLongLong()),
            Money::fromCents(row.value(QStringLiteral("cents_out")).toLongLong())};
}

} // namespace BankLedgerFlow
