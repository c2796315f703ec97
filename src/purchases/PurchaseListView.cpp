#include "purchases/PurchaseListView.h"

#include "core/Fields.h"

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
    return record.NetAmount && Fields::realText(record.NetAmount, QString()).contains(query);
}

} // namespace PurchaseSearch

PurchaseStatus purchaseStatus(const PurchaseModel& purchase)
{
    if (purchase.isReturned)
        return PurchaseStatus::Returned;
    return Money::fromDouble(purchase.Balance.value_or(0.0)) > Money() ? PurchaseStatus::Pending : PurchaseStatus::Paid;
}
