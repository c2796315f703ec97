#pragma once
#include "core/Money.h"
#include "sales/SalesModel.h"

#include <QList>
#include <QString>

#include <optional>

// The fixed English texts the sales and returns pages show for a record.
namespace SaleListTexts {

// "PKR 1500.00": the shop currency, a blank, two decimals, no grouping.
QString money(double amount);
// "PKR 1,250.00": as the detail pages show money.
QString groupedMoney(Money amount);
// The stored date, or "No date".
QString date(const std::optional<QString>& stored);
// The name, or "No customer".
QString customer(const std::optional<QString>& name);
// A number's text, empty when missing.
QString number(const std::optional<qint64>& value);

// The badge of a sale: "RETURNED" on a card ("Returned" in the table) once
// returned, else "Pending" while a balance is left, else "Paid".
QString badge(const SalesModel& sale, bool inTable);
bool pending(const SalesModel& sale);

// A stored quantity with up to three decimals and no trailing zeros (2.5 kg
// reads "2.5"); `missing` when there is none.
QString quantity(const std::optional<double>& value, const QString& missing);

// The summary of a detail page: the number of lines, their total and the
// average per line (0 without lines); a missing total counts 0.
struct LinesSummary {
    int items = 0;
    Money total;
    Money average;
};
template <class Line>
LinesSummary summarize(const QList<Line>& lines)
{
    LinesSummary s;
    s.items = int(lines.size());
    for (const Line& l : lines)
        s.total += Money::fromDouble(l.Total.value_or(0.0));
    if (s.items > 0)
        s.average = Money::fromDouble(s.total.toDouble() / s.items);
    return s;
}

} // namespace SaleListTexts
