#pragma once
#include <QString>

#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>

// How the till reads the numbers of its text fields (Money, Quantity and
// Decimal write them). Fields are read as every number field is
// (NumberInput); a field that does not read counts as its default for the
// live totals, and the till refuses to add or book it with NumberInput's reason.
namespace TillNumbers {

// The text as a number; empty when it is blank, not a number or beyond the limit.
std::optional<double> read(const QString& text);
double read(const QString& text, double fallback);
// The reason the first of the fields (text, label) that does not read is
// refused; empty when every one reads or is blank.
QString refusal(std::initializer_list<std::pair<QString, QString>> fields);

// The first of the fields (text, label, the field itself) that does not read:
// the reason it is refused and which field it is, for the till to put the
// cashier back there. An empty reason when every one reads or is blank.
template <typename Field>
struct Refused {
    QString why;
    Field field{};
};
template <typename Field>
Refused<Field> firstRefused(std::initializer_list<std::tuple<QString, QString, Field>> fields)
{
    for (const auto& [text, label, field] : fields)
        if (QString why = refusal({{text, label}}); !why.isEmpty())
            return {why, field};
    return {};
}

// The longest beginning of the text made of digits, at most one point and at
// most two decimals: "12.345" -> "12.34", "12a" -> "12", "a12" -> "".
QString moneyInput(const QString& text);

} // namespace TillNumbers
