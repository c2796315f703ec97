/*
 * Reads typed numbers by sorting each text into blank, number, not a number or beyond the limit.
 * classify makes that decision on a normalised copy, and read turns it into a value or a message
 * quoting what was typed. amount and value build on read, while beyondLimit asks classify
 * directly, so they agree on what counts as a number.
 */
#include "core/NumberInput.h"

#include "core/WithReason.h"

#include <QRegularExpression>

#include <cmath>

namespace NumberInput {
namespace {

// Other digits as ASCII, the Arabic decimal and thousands separators as "." and ",".
QString normalised(const QString& text)
{
    QString out = latinDigits(text.trimmed());
    out.replace(QChar(0x066B), QLatin1Char('.'));
    out.replace(QChar(0x066C), QLatin1Char(','));
    return out;
}

QString beyond(const QString& label, const QString& text)
{
    return withReason(label, QLatin1Char('"') + text + QStringLiteral("\" is beyond the largest number a field takes (")
                                 + Money::limit().grouped() + QLatin1Char(')'));
}

enum class Kind { Blank, Number, NotANumber, Beyond };

// value is set only once the text has the shape of a number, so callers start it at 0 and use it
// only for Kind::Number.
Kind classify(const QString& text, double& value)
{
    const QString t = normalised(text);
    if (t.isEmpty())
        return Kind::Blank;
    // A comma must be followed by exactly three digits, so "1,250.75" passes and "2,5" doesn't.
    // Every part is optional, which also lets ".", "+" or "e5" through; digitFirst turns those
    // away.
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d*)(?:\\.\\d*)?(?:[eE][+-]?\\d+)?$"));
    static const QRegularExpression digitFirst(QStringLiteral("^[+-]?\\.?\\d"));
    if (!plain.match(t).hasMatch() || !digitFirst.match(t).hasMatch())
        return Kind::NotANumber;
    bool ok = false;
    value = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
    // Only an exponent takes a well-shaped number past a double.
    if (!ok || !std::isfinite(value))
        return t.contains(QLatin1Char('e'), Qt::CaseInsensitive) ? Kind::Beyond : Kind::NotANumber;
    // Tested in cents after rounding: 1e12 is 100,000,000,000,000 cents, one past the limit.
    // Larger values are clamped by fromDouble and still land beyond it.
    return Money::fromDouble(value).beyondLimit() ? Kind::Beyond : Kind::Number;
}

} // namespace

Result<std::optional<double>> read(const QString& text, const QString& label)
{
    double value = 0;
    switch (classify(text, value)) {
    case Kind::Blank:
        return std::optional<double>();
    case Kind::Number:
        return std::optional<double>(value);
    case Kind::Beyond:
        return Failure{beyond(label, text.trimmed())};
    case Kind::NotANumber:
        break;
    }
    return Failure{withReason(label, QLatin1Char('"') + text.trimmed() + QStringLiteral("\" is not a number"))};
}

QString latinDigits(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // ASCII digits are skipped as they are already right; others are replaced by their numeric
        // value, so U+0663 becomes "3".
        if (c.isDigit() && c.unicode() >= 0x80)
            c = QLatin1Char(char('0' + c.digitValue()));
    }
    return out;
}

bool beyondLimit(const QString& text)
{
    double value = 0;
    return classify(text, value) == Kind::Beyond;
}

Result<Money> amount(const QString& text, const QString& label)
{
    const auto r = read(text, label);
    if (!r)
        return Failure{r.error()};
    return Money::fromDouble(r->value_or(0.0));
}

std::optional<double> value(const QString& text)
{
    const auto r = read(text);
    // A refused field and a blank one both come out empty here; only read tells them apart.
    return r ? *r : std::nullopt;
}

QString refusal(Money amount, const QString& label)
{
    if (!amount.beyondLimit())
        return {};
    return withReason(label, QStringLiteral("the amount is beyond the largest a booking takes (") + Money::limit().grouped()
                                 + QLatin1Char(')'));
}

} // namespace NumberInput
