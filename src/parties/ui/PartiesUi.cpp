#include "parties/ui/PartiesUi.h"

#include "parties/ui/CustomerScreen.h"
#include "parties/ui/SupplierScreen.h"
#include "widgets/ScreenTable.h"

namespace PartiesUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::Suppliers, QStringLiteral("suppliers"), [] { return new SupplierScreen(); });
    ScreenTable::registerScreen(ScreenTable::Customers, QStringLiteral("customers"), [] { return new CustomerScreen(); });
}

void openLedger(PartyDisplay::Kind, qint64, const QString&)
{
}

} // namespace PartiesUi
