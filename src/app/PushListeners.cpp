#include "app/PushListeners.h"

#include "banking/BankingColumns.h"
#include "parties/PartyColumns.h"
#include "payroll/PayrollColumns.h"
#include "products/ProductColumns.h"
#include "purchases/PurchaseColumns.h"
#include "sales/SaleColumns.h"
#include "sync/SyncManager.h"

namespace PushListeners {

void registerAll()
{
    using Make = PushListenerConfig (*)();
    // The order in which they start; each entity's listener lives beside its columns.
    const Make makers[] = {BankingColumns::accountsPush,   BankingColumns::ledgerPush,
                           ProductColumns::productsPush,   PartyColumns::customersPush,
                           PartyColumns::customerLedgerPush, BankingColumns::transactionsPush,
                           PartyColumns::suppliersPush,    PartyColumns::supplierLedgerPush,
                           SaleColumns::salesPush,         SaleColumns::linesPush,
                           PurchaseColumns::purchasesPush, PurchaseColumns::linesPush,
                           PayrollColumns::expensesPush,   PayrollColumns::employeesPush,
                           PayrollColumns::salariesPush,   ProductColumns::unitsPush};
    for (Make make : makers)
        SyncManager::instance().add(make());
}

} // namespace PushListeners
