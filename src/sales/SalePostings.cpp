/*
 * Holds the checks and the cash posting that a booking builds on. The checks read the session or
 * the database and change nothing, while the cash posting writes through MoneyPostings and hands
 * its failure back to the caller.
 */
#include "sales/SalePostings.h"

#include "banking/MoneyPostings.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/Money.h"

namespace SalePostings {

QString needsUser()
{
    return Session::instance().signedIn() ? QString() : QStringLiteral("No signed-in user");
}

bool productExists(qint64 id)
{
    return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM products WHERE id = ?)"), {id}).toBool();
}

std::optional<double> customerBalance(qint64 id)
{
    // A missing customer and a deleted one both give nothing, which callers can tell from a stored
    // balance of 0.
    const sql::Row r = sql::queryOne(QStringLiteral("SELECT balance FROM customers WHERE id = ? AND is_deleted = 0"), {id});
    if (r.isEmpty())
        return std::nullopt;
    return r.value(QStringLiteral("balance")).toDouble();
}

Outcome cash(Money delta, const QString& description, const QString& serverId)
{
    // Returns before any id is generated, so a zero movement leaves no cash-flow row.
    if (delta.isZero())
        return {};
    CashFlowModel row;
    row.id = UniqueIdGenerator::generate();
    row.server_id = serverId.isEmpty() ? ServerIdGenerator::generate() : serverId;
    row.branchId = Session::instance().branchId();
    row.description = description;
    // Both columns hold amounts of 0 or more: a delta of -250 gives cash_in 0 and cash_out 250.
    row.cash_in = delta > Money() ? delta.toDouble() : 0.0;
    row.cash_out = delta < Money() ? (-delta).toDouble() : 0.0;
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    if (const Result<Money> moved = MoneyPostings::cash(delta, row); !moved)
        return Failure{moved.error()};
    return {};
}

QString soldText(double quantity, const QString& customer, qint64 invoiceNo)
{
    return QStringLiteral("Sold ") + Decimal::fixed(quantity, 2) + QStringLiteral(" to ") + customer
        + QStringLiteral(" (Invoice #") + QString::number(invoiceNo) + QLatin1Char(')');
}

} // namespace SalePostings
