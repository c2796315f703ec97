/*
 * Registers the two party list pages as factories, so a page is built when its factory runs and
 * not at registration, and opens a party's ledger by pushing a newly made page.
 */
#include "parties/ui/PartiesUi.h"

#include "parties/ui/CustomerScreen.h"
#include "parties/ui/PartyLedgerScreen.h"
#include "parties/ui/SupplierScreen.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

namespace PartiesUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::Suppliers, QStringLiteral("suppliers"), [] { return new SupplierScreen(); });
    ScreenTable::registerScreen(ScreenTable::Customers, QStringLiteral("customers"), [] { return new CustomerScreen(); });
}

void openLedger(PartyDisplay::Kind kind, qint64 id, const QString& name)
{
    // Each kind other than Customer gets the supplier page.
    if (kind == PartyDisplay::Kind::Customer)
        Navigation::push(new CustomerLedgerScreen(id, name));
    else
        Navigation::push(new SupplierLedgerScreen(id, name));
}

} // namespace PartiesUi
