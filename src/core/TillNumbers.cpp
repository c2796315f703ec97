/*
 * Reads the till's number fields through NumberInput, and cuts typed money text to its usable
 * beginning in one scan from the left.
 */
#include "core/TillNumbers.h"

#include "core/NumberInput.h"

namespace TillNumbers {

std::optional<double> read(const QString& text)
{
    return NumberInput::value(text);
}

QString refusal(std::initializer_list<std::pair<QString, QString>> fields)
{
    // Stops at the first refusal, so the order of the list decides which reason is shown.
    for (const auto& [text, label] : fields)
        if (const auto r = NumberInput::read(text, label); !r)
            return r.error();
    return {};
}

double read(const QString& text, double fallback)
{
    return read(text).value_or(fallback);
}

QString moneyInput(const QString& text)
{
    int end = 0;
    // isDigit also accepts digits of other scripts, such as Arabic-Indic ones; the test below 128
    // keeps only 0 to 9.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    // The point is kept even with no decimals after it, so "12." stays "12.".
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
