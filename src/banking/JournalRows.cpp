#include "banking/JournalRows.h"

#include "banking/TransactionController.h"
#include "core/Sql.h"
#include "core/SqlFunction.h"

namespace {

// "Payment" takes every kind of payment (customer, supplier, salary) and
// "Transfer" the transfers between accounts, since no row carries those
// words alone; the other choices compare whole types.
bool typeMatches(const QString& chosen, const QString& type)
{
    if (chosen == QLatin1String("payment"))
        return type.contains(QLatin1String("payment"));
    if (chosen == QLatin1String("transfer"))
        return type == QLatin1String("bank to bank");
    return type == chosen;
}

} // namespace

QDateTime JournalFilter::passes(const TransactionModel& r) const
{
    const QString q = search.toLower();
    if (r.is_deleted == 1)
        return {};
    if (!q.isEmpty() && !r.entity_name.toLower().contains(q) && !r.entity_type.toLower().contains(q)
        && !r.type.toLower().contains(q))
        return {};
    if (type != QLatin1String("All") && !typeMatches(type.toLower(), r.type.toLower()))
        return {};
    const QDateTime at = TransactionController::parseCustomDate(r.date);
    if (!at.isValid())
        return {};
    if ((start && at < *start) || (end && at > *end) || (period == QLatin1String("Today") && at.date() != today))
        return {};
    return at;
}

namespace JournalRows {

void each(const JournalFilter& filter, const std::function<void(const TransactionModel&)>& fn)
{
    // The screen's order, by the same reading of the stored day.
    sql::defineFunction("journal_moment", 1, [](const QVariantList& a) {
        const QDateTime at = TransactionController::parseCustomDate(a.at(0).toString());
        return at.isValid() ? QVariant(at.toMSecsSinceEpoch()) : QVariant();
    });
    sql::each(QStringLiteral("SELECT * FROM transections WHERE is_deleted IS NOT 1 ORDER BY journal_moment(date) DESC, id DESC"),
              {}, [&](const sql::Row& r) {
                  const TransactionModel row = TransactionModel::fromMap(r);
                  if (filter.passes(row).isValid())
                      fn(row);
              });
}

} // namespace JournalRows
