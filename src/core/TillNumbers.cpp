#include "core/TillNumbers.h"

#include "core/Money.h"
#include "core/NumberInput.h"

#include <QLocale>

#include <cmath>

namespace TillNumbers {

std::optional<double> read(const QString& text)
{
    return NumberInput::value(text);
}

QString refusal(std::initializer_list<std::pair<QString, QString>> fields)
{
    for (const auto& [text, label] : fields)
        if (const auto r = NumberInput::read(text, label); !r)
            return r.error();
    return {};
}

double read(const QString& text, double fallback)
{
    return read(text).value_or(fallback);
}

QString fixed(double value, int decimals)
{
    const qint64 scaled = Decimal::scaled(value, decimals);
    quint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    QString text = scaled < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / unit);
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(magnitude % unit).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

QString shortest(double value)
{
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

QString trimmed(double value, int decimals)
{
    QString s = fixed(value, decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString moneyInput(const QString& text)
{
    int end = 0;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    if (end < text.size() && text[end] == QLatin1Char('.')) {
        ++end;
        int decimals = 0;
        while (end < text.size() && decimals < 2 && text[end].isDigit() && text[end].unicode() < 128) {
            ++end;
            ++decimals;
        }
    }
    return text.left(end);
}

} // namespace TillNumbers
