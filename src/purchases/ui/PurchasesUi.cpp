#include "purchases/ui/PurchasesUi.h"

#include "purchases/ui/PurchaseWidget.h"
#include "widgets/DashboardCard.h"
#include "widgets/HomeCards.h"

namespace PurchasesUi {

void registerScreens()
{
    HomeCards::registerCard(HomeCards::Slot::Purchases,
                            [](const QString&) { return new DashboardCard(new PurchaseWidget()); });
}

} // namespace PurchasesUi
