/*
 * Hands the screen table and the home cards the functions that make the bank and cash widgets, so
 * a widget is built when its function is called, not at registration.
 */
#include "banking/ui/BankUi.h"

#include "banking/ui/BankAccountWidget.h"
#include "banking/ui/BankScreen.h"
#include "banking/ui/CashFlowScreen.h"
#include "banking/ui/TransactionBarChartWidget.h"
#include "banking/ui/TransactionScreen.h"
#include "banking/ui/CashWidgets.h"
#include "widgets/DashboardCard.h"
#include "widgets/HomeCards.h"
#include "widgets/ScreenTable.h"

namespace BankUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::Banks, QStringLiteral("banks"), [] { return new BankScreen(); });
    ScreenTable::registerScreen(ScreenTable::Transactions, QStringLiteral("transactions"),
                                [] { return new TransactionScreen(); });
    ScreenTable::registerScreen(ScreenTable::CashFlow, QStringLiteral("cash_flow"), [] { return new CashFlowScreen(); });
    // Each home card is wrapped in a DashboardCard. The card functions receive a period text; the
    // balance and cash cards ignore it, while the transactions chart passes it on to its widget.
    HomeCards::registerCard(HomeCards::Slot::BankBalance,
                            [](const QString&) { return new DashboardCard(new BankAccountWidget()); });
    HomeCards::registerCard(HomeCards::Slot::Cash, [](const QString&) { return new DashboardCard(new CashDisplayWidget()); });
    HomeCards::registerCard(HomeCards::Slot::TransactionsChart,
                            [](const QString& period) { return new DashboardCard(new TransactionBarChartWidget(period)); });
}

} // namespace BankUi
