#include "core/Booking.h"
#include "core/Log.h"
#include "core/TimeUtil.h"
#include "parties/PartyTotals.h"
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

PurchaseCardFigures PurchaseController::cardFigures()
{
    // Inside a booking the sums would see its uncommitted rows, which its
    // shares add again after COMMIT.
    if (!m_card && !Booking::active())
        m_card = PurchaseCardFigures::read();
    PurchaseCardFigures figures = m_card ? *m_card : PurchaseCardFigures::read();
    figures.outstanding = PartyTotals::owedToSuppliers();
    return figures;
}

void PurchaseController::wrote(const PurchaseModel& purchase)
{
    if (!m_card || !purchase.serverId)
        return;
    const PurchaseCardFigures share = PurchaseCardFigures::shareOf(*purchase.serverId);
    afterCommit([this, share] {
        if (m_card)
            *m_card += share;
    });
}

Outcome PurchaseController::reloadRows()
{
    m_card.reset();
    return PurchaseHeaders::reloadRows();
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
