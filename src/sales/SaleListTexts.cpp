/*
 * Turns stored values of sales and returns into display texts, with a fixed wording or an empty
 * text where a value is missing.
 */
#include "sales/SaleListTexts.h"

#include "core/ShopCurrency.h"
#include "core/TillNumbers.h"

namespace SaleListTexts {

QString money(double amount)
{
    return Money::fromDouble(amount).withCurrency(shopCurrency());
}

QString groupedMoney(Money amount)
{
    return shopCurrency() + QLatin1Char(' ') + amount.grouped();
}

QString date(const std::optional<QString>& stored)
{
    return stored && !stored->isEmpty() ? *stored : QStringLiteral("No date");
}

QString customer(const std::optional<QString>& name)
{
    return name && !name->isEmpty() ? *name : QStringLiteral("No customer");
}

QString number(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QString();
}

bool pending(const SalesModel& sale)
{
    // A balance of exactly 0 or below, such as a customer's credit, is not pending.
    return sale.Balance > 0;
}

QString badge(const SalesModel& sale, bool inTable)
{
    // The returned mark is tested first, so a returned sale with a balance left never reads
    // "Pending".
    if (sale.isReturned)
        return inTable ? QStringLiteral("Returned") : QStringLiteral("RETURNED");
    return pending(sale) ? QStringLiteral("Pending") : QStringLiteral("Paid");
}

QString quantity(const std::optional<double>& value, const QString& missing)
{
    // A number that Quantity can't hold reads like a missing one.
    const auto q = value ? Quantity::fromDouble(*value) : std::nullopt;
    return q ? q->trimmed() : missing;
}

} // namespace SaleListTexts
