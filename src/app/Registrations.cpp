#include "widgets/ScreenTable.h"

#include "banking/CashInHandController.h"
#include "core/Registry.h"
#include "products/ui/ProductsUi.h"
#include "widgets/HomeCards.h"

// Each area adds one call here to its own registration function, which calls
// ScreenTable::registerScreen(...) for its pages and HomeCards::registerCard(...)
// for its home page cards, e.g. `ProductsUi::registerScreens();`.
namespace ShellRegistrations {
void registerAll()
{
    ProductsUi::registerScreens();
    // The home page's opening refreshes the cash in hand its cash card shows.
    HomeCards::onPageOpened([] {
        if (auto* cash = Registry::find<CashInHandController>())
            cash->downloadCashInHandFromServer();
    });
}
} // namespace ShellRegistrations
