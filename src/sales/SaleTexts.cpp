/*
 * Turns the numbers of a sales row into text, with the word null standing for a missing value or a
 * real that is not finite.
 */
#include "sales/SaleTexts.h"

#include "core/Money.h"

#include <QLocale>

#include <cmath>

namespace SaleTexts {

QString real(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("null");
    QString s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // A negative zero would otherwise come out as -0.0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.contains(QLatin1Char('.')) ? s : s + QStringLiteral(".0");
}

QString real(const std::optional<double>& value)
{
    return value ? real(*value) : QStringLiteral("null");
}

QString integer(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

QString twoDecimals(double value)
{
    return Money::fromDouble(value).plain();
}

} // namespace SaleTexts
