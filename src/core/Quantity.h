#pragma once
#include <QString>

#include <compare>
#include <limits>
#include <optional>

// A quantity (a count, a weight, stock) in integer thousandths: the three
// decimals the books keep. Doubles enter through the money's rounding rule
// (half away from zero on the decimal the double was written as, so 0.3335 is
// 0.334 and 0.1 + 0.2 is 0.3) and leave only through toDouble, for SQL binds
// and payloads: the columns stay REAL. (Defined in Money.cpp, beside the
// rounding the two share.)
class Quantity {
public:
    constexpr Quantity() = default;
    static constexpr Quantity fromThousandths(qint64 thousandths) { return Quantity(thousandths); }
    // Nothing for NaN and the infinities: what a number that is none means is
    // the caller's to say. Quantities beyond the qint64 range are clamped.
    static std::optional<Quantity> fromDouble(double quantity);
    // The figure to the thousandth, kept a double (a REAL to store or compare);
    // NaN and the infinities stay as they are, for the caller's own check.
    static double rounded(double quantity);

    constexpr qint64 thousandths() const { return m_thousandths; }
    double toDouble() const { return double(m_thousandths) / 1000.0; }
    constexpr bool isZero() const { return m_thousandths == 0; }

    // "2.500", "-0.333": the printed invoice's quantity column.
    QString plain() const;
    // "2.50": the shared invoice's quantity column.
    QString twoDecimals() const;
    // Without trailing zeros: "2.5", "3", "0.334".
    QString trimmed() const;
    // The shortest text reading back as the same number, ".0" after a whole
    // one: "250.0", "0.4"; large whole ones keep the exponent ("1e+05").
    QString shortest() const;

    constexpr Quantity operator+(Quantity o) const { return Quantity(saturated(__int128(m_thousandths) + o.m_thousandths)); }
    constexpr Quantity operator-(Quantity o) const { return Quantity(saturated(__int128(m_thousandths) - o.m_thousandths)); }
    constexpr Quantity operator-() const { return Quantity(saturated(-__int128(m_thousandths))); }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    constexpr explicit Quantity(qint64 thousandths) : m_thousandths(thousandths) {}
    static constexpr qint64 saturated(__int128 v)
    {
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        return v > top ? top : v < -top ? -top : qint64(v);
    }
    qint64 m_thousandths = 0;
};
