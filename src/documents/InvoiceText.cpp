/*
 * Turns amounts into the texts of an invoice. numberToWords cuts a number into groups of three
 * digits, lowest first, has belowThousand word each group that isn't zero and puts the scale names
 * between them; _amountToWords rounds a double to cents and words its whole part through
 * numberToWords. No function keeps state, so they can be called in any order.
 */
#include "documents/InvoiceText.h"

#include "core/Money.h"

#include <QStringList>

#include <cmath>

namespace InvoiceText {
namespace {

const char* const kUnits[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                              "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                              "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the two blanks keep the index equal to the digit, and belowThousand
// reads from 2 up.
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by the group's place. Seven entries cover 2^63, about 9.2 quintillion.
const char* const kScales[] = {"", "thousand", "million", "billion", "trillion", "quadrillion", "quintillion"};

// 1..999
QString belowThousand(int n)
{
    QStringList words;
    if (n >= 100) {
        words << QLatin1String(kUnits[n / 100]) << QStringLiteral("hundred");
        n %= 100;
    }
    if (n >= 20) {
        QString tens = QLatin1String(kTens[n / 10]);
        if (n % 10)
            tens += QLatin1Char('-') + QLatin1String(kUnits[n % 10]);
        words << tens;
    } else if (n > 0) {
        words << QLatin1String(kUnits[n]);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

QString plain(double value)
{
    return Money::fromDouble(value).wireOneDecimal();
}

bool _isRtlLanguage(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x0591 && c <= 0x07FF) || (c >= 0xFB1D && c <= 0xFDFD) || (c >= 0xFE70 && c <= 0xFEFC))
            return true;
    }
    return false;
}

QString numberToWords(qint64 number)
{
    if (number == 0)
        return QStringLiteral("zero");
    // Negated as unsigned, because the magnitude of the lowest qint64, 2^63, doesn't fit a qint64.
    quint64 rest = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    QStringList groups;
    for (int scale = 0; rest > 0; ++scale, rest /= 1000) {
        const int group = int(rest % 1000);
        // A zero group is skipped together with its scale: 1000005 gives "one million five".
        if (group == 0)
            continue;
        QString words = belowThousand(group);
        if (scale > 0)
            words += QLatin1Char(' ') + QLatin1String(kScales[scale]);
        groups.prepend(words);
    }
    if (number < 0)
        groups.prepend(QStringLiteral("minus"));
    return groups.join(QLatin1Char(' '));
}

QString _amountToWords(const QString& currency, double amount)
{
    // Whole numbers up to 2^63; past the cents that Money holds, a double has
    // no fraction left.
    constexpr double wholeLimit = 9223372036854775808.0;
    // Checked before the cast below: converting a double outside the qint64 range is undefined.
    if (!std::isfinite(amount) || std::fabs(amount) >= wholeLimit)
        return {};
    qint64 whole = 0;
    qint64 cents = 0;
    // Below this limit the amount times 100 stays under 1e17 and fits a qint64.
    if (std::fabs(amount) < 1e15) {
        // The cents of the amount as written (10.29 is 29), the whole part
        // after rounding (19.999 is 20); a negative amount's cents stay
        // negative and are not read.
        const qint64 rounded = Decimal::scaled(amount, 2);
        whole = rounded / 100;
        cents = rounded % 100;
    } else {
        whole = static_cast<qint64>(amount);
    }
    QString text = numberToWords(whole) + QLatin1Char(' ') + currency + QLatin1Char(' ');
    if (cents >= 1)
        text += QStringLiteral("and ") + QString::number(cents) + QStringLiteral("/100");
    return text;
}

} // namespace InvoiceText
