/*
 * Registers the home page card and the two purchase screens as factories, so a widget is built
 * when its factory is called and not at registration.
 */
#include "purchases/ui/PurchasesUi.h"

#include "purchases/ui/PurchaseReturnsScreen.h"
#include "purchases/ui/PurchaseWidget.h"
#include "purchases/ui/PurchasesScreen.h"
#include "widgets/DashboardCard.h"
#include "widgets/HomeCards.h"
#include "widgets/ScreenTable.h"

namespace PurchasesUi {

void registerScreens()
{
    // The factories create their widgets without a parent, so the caller has to take them over.
    HomeCards::registerCard(HomeCards::Slot::Purchases,
                            [](const QString&) { return new DashboardCard(new PurchaseWidget()); });
    ScreenTable::registerScreen(ScreenTable::AllPurchases, QStringLiteral("all_purchases"),
                                [] { return new PurchasesScreen(); });
    ScreenTable::registerScreen(ScreenTable::PurchaseReturns, QStringLiteral("all_purchase_returns"),
                                [] { return new PurchaseReturnsScreen(); });
}

} // namespace PurchasesUi
