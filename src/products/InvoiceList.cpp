/*
 * Builds the search query and the sum expressions for invoice lists, and turns the summed row back
 * into money. Sums are taken in cents, and figuresOf() reads them by the aliases that figures()
 * gives them.
 */
#include "products/InvoiceList.h"

#include "core/SqlSums.h"

namespace InvoiceList {

ListQuery query(const QString& table, const QString& party, const QString& where)
{
    ListQuery q = ListQuery::inTableOrder(table, where);
    q.searchColumns = {QStringLiteral("CAST(SNO AS TEXT)"), party, QStringLiteral("CAST(NetAmount AS TEXT)")};
    return q;
}

QString figures(const QString& second, const QString& amount)
{
    return QStringLiteral("SUM(%1) AS amount, SUM(%2) AS second").arg(sql::cents(amount), sql::cents(second));
}

Figures figuresOf(const sql::Row& sums)
{
    Figures f;
    f.count = sums.value(QStringLiteral("list_count")).toInt();
    // A sum over no rows is NULL in SQL, which reads as 0 here.
    f.amount = Money::fromCents(sums.value(QStringLiteral("amount")).toLongLong());
    f.second = Money::fromCents(sums.value(QStringLiteral("second")).toLongLong());
    return f;
}

} // namespace InvoiceList
