#include "banking/Cents.h"

#include <QLocale>

#include <cmath>

namespace Cents {

std::optional<qint64> of(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) > 9.0e15)
        return std::nullopt;
    // The shortest text is the decimal the writer meant (1.005, not 1.00499...).
    const QString text = QString::number(std::fabs(amount), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    qint64 cents = whole.toLongLong() * 100;
    cents += fraction.left(2).leftJustified(2, QLatin1Char('0')).toLongLong();
    if (fraction.size() > 2 && fraction.at(2) >= QLatin1Char('5'))
        ++cents;
    return amount < 0 ? -cents : cents;
}

std::optional<double> rounded(double amount)
{
    const auto c = of(amount);
    if (!c)
        return std::nullopt;
    return toAmount(*c);
}

double toAmount(qint64 cents)
{
    return static_cast<double>(cents) / 100.0;
}

QString shortestText(double amount)
{
    const double v = rounded(amount).value_or(0.0);
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString fixedText(double amount, int decimals)
{
    return QString::number(rounded(amount).value_or(0.0), 'f', decimals);
}

} // namespace Cents
