/*
 * Registers a factory for each of three home page slots; a card is made when its factory is
 * called. Only the chart uses the period it is given, and the profit card goes in without a
 * DashboardCard around it.
 */
#include "sales/ui/SalesHomeCards.h"

#include "sales/ui/ProfitWidget.h"
#include "sales/ui/SalesChartWidget.h"
#include "sales/ui/SalesWidget.h"
#include "widgets/DashboardCard.h"
#include "widgets/HomeCards.h"

namespace SalesHomeCards {

void registerCards()
{
    HomeCards::registerCard(HomeCards::Slot::Profit, [](const QString&) { return new ProfitWidget(); });
    HomeCards::registerCard(HomeCards::Slot::SalesChart,
                            [](const QString& period) { return new DashboardCard(new SalesChartWidget(period)); });
    HomeCards::registerCard(HomeCards::Slot::Sales, [](const QString&) { return new DashboardCard(new SalesWidget()); });
}

} // namespace SalesHomeCards
