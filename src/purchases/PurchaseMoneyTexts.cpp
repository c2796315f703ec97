/*
 * Each money text turns the double into Money first and takes both the sign and the digits from
 * that value, so an amount that becomes zero as Money gets no minus.
 */
#include "purchases/PurchaseMoneyTexts.h"

#include "core/TillNumbers.h"
#include "core/Money.h"
#include "i18n/I18n.h"

#include <QLocale>

namespace PurchaseMoneyTexts {
namespace {

QString sign(const Money& m)
{
    return m < Money() ? QStringLiteral("-") : QString();
}

} // namespace

QString details(const QString& currency, double amount)
{
    const Money m = Money::fromDouble(amount);
    // A language written with other digits keeps the English form, as every
    // other amount of the application does.
    QLocale locale(I18n::currentLanguage());
    if (locale.zeroDigit() != QLatin1String("0"))
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // The sign already stands before the currency, so the digits are written without theirs: -12
    // gives "-PKR 12.00", not "-PKR -12.00".
    return sign(m) + currency + QLatin1Char(' ') + locale.toString(std::abs(m.toDouble()), 'f', 2);
}

QString dialog(const QString& currency, double amount)
{
    const Money m = Money::fromDouble(amount);
    return sign(m) + currency + (m < Money() ? -m : m).grouped();
}

QString returnDetails(const QString& currency, double amount)
{
    const Money m = Money::fromDouble(amount);
    return sign(m) + currency + QLatin1Char(' ') + (m < Money() ? -m : m).grouped();
}

QString quantity(double value)
{
    return Quantity::fromDouble(value).trimmed();
}

} // namespace PurchaseMoneyTexts
