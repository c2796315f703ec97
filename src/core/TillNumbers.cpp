#include "core/TillNumbers.h"

#include <QLocale>

#include <cmath>

namespace TillNumbers {

std::optional<double> read(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double read(const QString& text, double fallback)
{
    return read(text).value_or(fallback);
}

QString fixed(double value, int decimals)
{
    QString s = QString::number(value, 'f', decimals);
    // "-0.00" reads as a loss of nothing.
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).toDouble() == 0)
        s.remove(0, 1);
    return s;
}

QString shortest(double value)
{
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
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
