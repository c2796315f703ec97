#pragma once
#include "core/Quantity.h"

#include <QString>
#include <QVariant>

#include <compare>
#include <limits>
#include <optional>

class QLocale;

// An amount of money in integer minor units (cents). Doubles enter through one
// rounding rule (half away from zero, on the decimal the double was written
// as, so 2.675 is 2.68 and 0.1 + 0.2 equals 0.30) and leave only through
// toDouble, for SQL binds and payloads: the columns stay REAL, that is the
// file format. Sums and comparisons ("paid is short") happen in cents.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // NaN and infinities are zero; amounts beyond the cent range are clamped.
    static Money fromDouble(double amount);
    // The same, but nothing for a value that is not finite: a posting refuses it.
    static std::optional<Money> finite(double amount);
    // A number, or text with thousands separators ("1,234.5"). Empty when
    // missing, null or unreadable.
    static std::optional<Money> read(const QVariant& v);
    // The amount read, or zero.
    static Money readOrZero(const QVariant& v);

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    constexpr bool isZero() const { return m_cents == 0; }

    // "1234.50", "-0.01"
    QString plain() const;
    // "1,234.50"
    QString grouped() const;
    // "PKR 1234.50": the shop currency before the amount, as every screen shows it.
    QString withCurrency(const QString& currency) const;
    // The sign before the currency, the digits grouped: "-PKR 1,234.50".
    QString signedWithCurrency(const QString& currency) const;
    // The same without the space: "-PKR1,234.50".
    QString signedWithCurrencyTight(const QString& currency) const;
    // The same in the locale's digits and grouping ("PKR 1 234,50"); a locale
    // written with other digits than 0-9 keeps the English form.
    QString signedWithCurrency(const QString& currency, const QLocale& locale) const;
    // Shortest decimal text, as sent to the server and as the till's cart
    // shows a price: "0.3", "1500", "-2.75".
    QString wire() const;
    // Shortest text keeping one decimal at least: "12.0", "1500.0", "0.35".
    QString wireOneDecimal() const;

    // The amount of a line: this price times a quantity, rounded once at the end.
    Money times(Quantity quantity) const;

    // The largest amount a field takes and a booking posts: 999,999,999,999.99.
    static constexpr qint64 kLimitCents = 99'999'999'999'999;
    static constexpr Money limit() { return Money(kLimitCents); }
    // Beyond what a booking may post: a sum that ran past the limit (or
    // saturated) is caught here instead of being stored.
    constexpr bool beyondLimit() const { return m_cents > kLimitCents || m_cents < -kLimitCents; }

    // Sums saturate at the ends of the cent range instead of wrapping round to
    // the other sign; a saturated amount is beyondLimit(), so no booking posts it.
    constexpr Money operator+(Money o) const { return Money(saturated(__int128(m_cents) + o.m_cents)); }
    constexpr Money operator-(Money o) const { return Money(saturated(__int128(m_cents) - o.m_cents)); }
    constexpr Money operator-() const { return Money(saturated(-__int128(m_cents))); }
    constexpr Money& operator+=(Money o) { return *this = *this + o; }
    constexpr Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    static constexpr qint64 saturated(__int128 cents)
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        return cents > top ? top : cents < -top ? -top : qint64(cents);
    }
    qint64 m_cents = 0;
};

namespace Decimal {
// value * 10^places rounded half away from zero, read from the shortest
// decimal text that gives back the same double. Non-finite values are zero;
// values beyond the qint64 range are clamped.
qint64 scaled(double value, int places);
// The texts of figures that are neither money nor a quantity (a return typed
// to four decimals, a stored REAL shown for editing as it is); Money's and
// Quantity's text forms are these at their places.
// Fixed decimals, rounded by the one rule: 500 -> "500.00", 2.675 -> "2.68";
// a value that rounds to zero has no sign.
QString fixed(double value, int places);
// Fixed decimals with trailing zeros and then a trailing point removed:
// 2.500 -> "2.5", 3.000 -> "3".
QString trimmed(double value, int places);
// The shortest text that reads back as the same number, ".0" for whole
// numbers: 250 -> "250.0", 0.4 -> "0.4"; large whole ones keep the exponent.
QString shortest(double value);
} // namespace Decimal
