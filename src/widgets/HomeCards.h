#pragma once
#include <QString>

#include <functional>

class QWidget;

// The cards and charts of the home page that other areas provide. Until an
// area registers its own, each slot shows its frame in an empty state.
namespace HomeCards {

enum class Slot {
    BankBalance,       // first cell of the summary grid
    Sales,             // second cell
    Purchases,         // third cell
    Profit,            // financial overview, two thirds
    Cash,              // financial overview, one third
    TransactionsChart, // chart row, two thirds; follows the period
    SalesChart,        // chart row, one third; follows the period
};

// The period is "Yearly", "Monthly" or "Today" (cards ignore it).
using Factory = std::function<QWidget*(const QString& period)>;
void registerCard(Slot slot, Factory factory);
QWidget* create(Slot slot, const QString& period);

// Work an area starts each time the home page opens (such as a refresh of the
// figures its cards show), run in registration order.
void onPageOpened(std::function<void()> work);
void pageOpened();

} // namespace HomeCards
