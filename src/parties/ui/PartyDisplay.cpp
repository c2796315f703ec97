/*
 * Turns stored parties and signed balances into the names, colours and texts that are shown. The
 * colour and both chip texts take their sign rule from isGreen, so they change together.
 */
#include "parties/ui/PartyDisplay.h"

#include "banking/ui/BankDisplay.h"
#include "core/Money.h"
#include "core/ShopCurrency.h"

#include <cmath>

namespace PartyDisplay {

Row row(const CustomerModel& c)
{
    return {c.id, c.name.value_or(QString()), c.phone, c.address, c.balance};
}

Row row(const SupplierModel& s)
{
    return {s.id, s.name, s.phone, s.address, s.balance};
}

bool isGreen(Kind kind, double balance)
{
    // Zero is green for both kinds; otherwise the signs run opposite: -20 is red for a customer,
    // green for a supplier.
    return kind == Kind::Customer ? balance >= 0 : balance <= 0;
}

QColor balanceColor(Kind kind, double balance)
{
    return isGreen(kind, balance) ? green : red;
}

QString balanceText(double balance)
{
    return Money::fromDouble(balance).withCurrency(shopCurrency());
}

QString chipText(Kind kind, double balance)
{
    // The sign is dropped here; the "You own" wording stands in for it.
    const QString amount = balanceText(std::fabs(balance));
    return isGreen(kind, balance) ? QStringLiteral("You own ") + amount : amount;
}

QString chipTooltip(Kind kind, double balance)
{
    if (kind == Kind::Customer)
        return {};
    return isGreen(kind, balance) ? QStringLiteral("You own this amount") : QStringLiteral("You have to pay this loan");
}

QString shownName(Kind kind, const QString& name)
{
    return kind == Kind::Customer && name.isEmpty() ? QStringLiteral("No Name") : name;
}

} // namespace PartyDisplay
