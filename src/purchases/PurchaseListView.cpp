#include "purchases/PurchaseListView.h"

#include "core/SqlSums.h"
#include "purchases/PurchaseValues.h"

namespace {

// Only a query of digits, points and signs can be part of a number's text;
// the others skip building it.
bool numeric(const QString& query)
{
    for (const QChar c : query) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('e')
            && c != QLatin1Char('+'))
            return false;
    }
    return true;
}

} // namespace

namespace PurchaseSearch {

bool matches(const PurchaseHeader& record, const QString& query)
{
    if (record.SName && record.SName->contains(query, Qt::CaseInsensitive))
        return true;
    if (!numeric(query))
        return false;
    if (record.SNO && QString::number(*record.SNO).contains(query))
        return true;
    return record.NetAmount && PurchaseValues::realText(record.NetAmount, QString()).contains(query);
}

} // namespace PurchaseSearch

namespace PurchaseList {

ListQuery query(const PurchaseTable& table)
{
    ListQuery q;
    q.columns = QStringLiteral("rowid AS list_rowid, *");
    q.from = table.table;
    q.searchColumns = {QStringLiteral("SName"), QStringLiteral("CAST(SNO AS TEXT)"), QStringLiteral("CAST(NetAmount AS TEXT)")};
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_rowid");
    return q;
}

QString figuresStatement(const ListWindow& window, const QString& second, sql::Params& args)
{
    return window.aggregateStatement(QStringLiteral("COUNT(*) AS count, SUM(%1) AS total, SUM(%2) AS second")
                                         .arg(sql::cents(QStringLiteral("NetAmount")), sql::cents(second)),
                                     args);
}

Figures figuresOf(const sql::Row& sums)
{
    Figures f;
    f.count = sums.value(QStringLiteral("count")).toInt();
    f.total = Money::fromCents(sums.value(QStringLiteral("total")).toLongLong());
    f.second = Money::fromCents(sums.value(QStringLiteral("second")).toLongLong());
    return f;
}

} // namespace PurchaseList

PurchaseStatus purchaseStatus(const PurchaseModel& purchase)
{
    if (purchase.isReturned)
        return PurchaseStatus::Returned;
    return Money::fromDouble(purchase.Balance.value_or(0.0)) > Money() ? PurchaseStatus::Pending : PurchaseStatus::Paid;
}
