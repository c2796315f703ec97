#include "core/Log.h"
#include "core/TimeUtil.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"

PurchaseController::PurchaseController(QObject* parent)
    : PurchaseHeaders(PurchaseTable::purchases(), parent)
{
}

Outcome PurchaseController::markPurchaseAsReturned(const PurchaseModel& purchase)
{
    const QString serverId = purchase.serverId.value_or(QString());
    // Rows without a server id would all match an empty key.
    if (serverId.isEmpty())
        return Failure{QStringLiteral("Error marking Purchase as returned: the purchase has no server id")};
    try {
        const int n = sql::exec(QStringLiteral("UPDATE purchases SET isReturned = 1, updated_at = ?, sync_status = 'pending' "
                                               "WHERE server_id = ?"),
                                {TimeUtil::nowUtcIso(), serverId});
        if (n == 0)
            return Failure{QStringLiteral("Error marking Purchase as returned: no purchase ") + serverId};
    } catch (const std::exception& e) {
        const QString why = QStringLiteral("Error marking Purchase as returned: ") + sql::describe(e);
        dlog(why);
        return Failure{why};
    }
    afterCommit([this, serverId] { refreshRow(serverId); });
    upload();
    return {};
}

PurchaseReturnController::PurchaseReturnController(QObject* parent)
    : PurchaseHeaders(PurchaseTable::purchaseReturn(), parent)
{
}

PurchaseDetailsController::PurchaseDetailsController(QObject* parent)
    : PurchaseLines(PurchaseTable::purchaseDetails(), parent)
{
}

PurchaseReturnDetailsController::PurchaseReturnDetailsController(QObject* parent)
    : PurchaseLines(PurchaseTable::purchaseReturnDetails(), parent)
{
}
