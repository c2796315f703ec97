/*
 * Rounds doubles once into whole units and builds sums and texts from those integers. Money enters
 * Decimal::scaled at 2 places and quantities at 3, and Decimal's own fixed and trimmed texts use
 * the same rounding. Money's texts are put together from a sign and a magnitude, which are kept
 * apart because the whole part of -0.01 is 0 and can't carry the minus.
 */
#include "core/Money.h"

#include "core/Fields.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace Decimal {

qint64 scaled(double value, int places)
{
    if (!std::isfinite(value))
        return 0;
    // Shortest fixed text that reads back as the same double: the decimal the
    // value was written as, not its binary neighbour (2.675 is not 2.67499...).
    char buf[400];
    // Fixed format writes no exponent, so the digits can be read straight off. The longest finite
    // doubles need a little over 300 characters, which the buffer holds.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    const char* p = buf;
    const char* end = res.ptr;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    __int128 whole = 0;
    for (; p < end && *p != '.'; ++p) {
        whole = whole * 10 + (*p - '0');
        // Checked after each digit, so a 300-digit number stops here before the 128-bit total can
        // overflow. The negative clamp is -limit, not the lowest qint64, so the result can still
        // be negated.
        if (whole > limit)
            return negative ? -limit : limit;
    }
    if (p < end && *p == '.')
        ++p;
    for (int i = 0; i < places; ++i) {
        // Digits the text lacks count as 0: 2.5 at two places gives 250.
        const int digit = p < end ? (*p++ - '0') : 0;
        whole = whole * 10 + digit;
    }
    // The first dropped digit alone decides the rounding: 2.675 at two places has gathered 267,
    // sees the 5 and becomes 268.
    if (p < end && *p >= '5')
        whole += 1; // half away from zero: the magnitude rounds up
    if (whole > limit)
        whole = limit;
    return negative ? -qint64(whole) : qint64(whole);
}

} // namespace Decimal

namespace {

// Integer division rounding half away from zero.
qint64 divideRounded(__int128 numerator, qint64 denominator)
{
    const bool negative = numerator < 0;
    __int128 magnitude = negative ? -numerator : numerator;
    // Works on the magnitude because integer division cuts towards zero: adding half the
    // denominator then rounds -15 / 10 to -2, just as 15 / 10 gives 2. The denominator must be
    // positive.
    __int128 q = (magnitude + denominator / 2) / denominator;
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    if (q > limit)
        q = limit;
    return negative ? -qint64(q) : qint64(q);
}

QString groupedDigits(qint64 units)
{
    QString digits = QString::number(units);
    // Runs from the right, so an inserted comma doesn't shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Takes a magnitude only, since a minus would count as a
    // digit and give "-,123".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

QString sign(qint64 cents)
{
    return cents < 0 ? QStringLiteral("-") : QString();
}

// The lowest qint64 has no positive counterpart and must not come in; scaled and Money's
// saturating sums stop one above it.
qint64 magnitude(qint64 cents)
{
    return cents < 0 ? -cents : cents;
}

QString twoDigits(qint64 cents)
{
    return QStringLiteral("%1").arg(magnitude(cents) % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

Money Money::fromDouble(double amount)
{
    return Money(Decimal::scaled(amount, 2));
}

std::optional<Money> Money::finite(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    return fromDouble(amount);
}

std::optional<Money> Money::read(const QVariant& v)
{
    if (const auto d = Fields::toDouble(v))
        return fromDouble(*d);
    return std::nullopt;
}

Money Money::readOrZero(const QVariant& v)
{
    return read(v).value_or(Money());
}

QString Money::plain() const
{
    return sign(m_cents) + QString::number(magnitude(m_cents) / 100) + QLatin1Char('.') + twoDigits(m_cents);
}

QString Money::grouped() const
{
    return sign(m_cents) + groupedDigits(magnitude(m_cents) / 100) + QLatin1Char('.') + twoDigits(m_cents);
}

QString Money::withCurrency(const QString& currency) const
{
    return currency + QLatin1Char(' ') + plain();
}

QString Money::signedWithCurrency(const QString& currency) const
{
    // The sign is written first, so the amount is grouped from its magnitude; otherwise the minus
    // would appear a second time after the currency.
    return sign(m_cents) + currency + QLatin1Char(' ') + Money(magnitude(m_cents)).grouped();
}

QString Money::signedWithCurrencyTight(const QString& currency) const
{
    return sign(m_cents) + currency + Money(magnitude(m_cents)).grouped();
}

QString Money::signedWithCurrency(const QString& currency, const QLocale& locale) const
{
    const QLocale digits = locale.zeroDigit() == QLatin1String("0") ? locale : QLocale(QLocale::English, QLocale::UnitedStates);
    // The absolute value goes to the locale because the sign already stands before the currency.
    return sign(m_cents) + currency + QLatin1Char(' ') + digits.toString(std::abs(toDouble()), 'f', 2);
}

QString Money::wire() const
{
    QString s = sign(m_cents) + QString::number(magnitude(m_cents) / 100);
    const qint64 frac = magnitude(m_cents) % 100;
    if (frac == 0)
        return s;
    s += QLatin1Char('.') + twoDigits(m_cents);
    // One chop is enough, since a fraction of 00 has already returned: 30 cents go from "0.30" to
    // "0.3", while 5 cents stay "0.05".
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

QString Money::wireOneDecimal() const
{
    const QString s = wire();
    return s.contains(QLatin1Char('.')) ? s : s + QStringLiteral(".0");
}

Money Money::times(Quantity quantity) const
{
    // The product of cents and thousandths can pass 64 bits, so it is formed in 128 and rounded
    // just once: 333 cents times 1.5 is 499500, which divides to 500 cents.
    const __int128 product = __int128(m_cents) * quantity.thousandths();
    return Money(divideRounded(product, 1000));
}

std::optional<Quantity> Quantity::fromDouble(double quantity)
{
    if (!std::isfinite(quantity))
        return std::nullopt;
    return Quantity(Decimal::scaled(quantity, 3));
}

double Quantity::rounded(double quantity)
{
    const auto q = fromDouble(quantity);
    // NaN and infinities come back unchanged, where Decimal::scaled would have made them 0.
    return q ? q->toDouble() : quantity;
}

QString Quantity::plain() const
{
    const qint64 m = magnitude(m_thousandths);
    return sign(m_thousandths) + QString::number(m / 1000) + QLatin1Char('.')
        + QStringLiteral("%1").arg(m % 1000, 3, 10, QLatin1Char('0'));
}

QString Quantity::twoDecimals() const
{
    // Thousandths become hundredths here, so Money's text form can be borrowed: 2675 rounds to 268
    // and reads "2.68".
    return Money::fromCents(divideRounded(m_thousandths, 10)).plain();
}

// The trimming rules are the number texts' own, applied to the rounded figure.
QString Quantity::trimmed() const
{
    return Decimal::trimmed(toDouble(), 3);
}

QString Quantity::shortest() const
{
    return Decimal::shortest(toDouble());
}

namespace Decimal {

QString fixed(double value, int places)
{
    const qint64 scaled = Decimal::scaled(value, places);
    quint64 unit = 1;
    // The unit is 10 to the power of places and has to fit 64 bits, so places can't go above 19.
    for (int i = 0; i < places; ++i)
        unit *= 10;
    // Negated as unsigned, which is defined for every qint64 value.
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = scaled < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / unit);
    // The padding keeps the fraction's leading zeros: 1.05 is 105, split into 1 and 5, and must
    // read "1.05", not "1.5".
    if (places > 0)
        text += QLatin1Char('.') + QString::number(magnitude % unit).rightJustified(places, QLatin1Char('0'));
    return text;
}

QString trimmed(double value, int places)
{
    QString s = fixed(value, places);
    // Without a point the zeros belong to the number itself: at 0 places 500 must not shrink to 5.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString shortest(double value)
{
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A text with an exponent is already a complete number, and ".0" after it would spoil it; NaN
    // and infinity are left as words.
    if (std::isfinite(value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

} // namespace Decimal
