#include "widgets/ScreenTable.h"

#include "products/ui/ProductsUi.h"

// Each area adds one call here to its own registration function, which calls
// ScreenTable::registerScreen(...) for its pages and HomeCards::registerCard(...)
// for its home page cards, e.g. `ProductsUi::registerScreens();`.
namespace ShellRegistrations {
void registerAll()
{
    ProductsUi::registerScreens();
}
} // namespace ShellRegistrations
