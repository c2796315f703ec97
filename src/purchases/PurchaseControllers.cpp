/*
 * Answers the home card from figures kept in m_card, so the long sum runs again only after a
 * reload or a failed read. An ask that finds no figures waits in m_cardWaiters while startCardRead
 * sums them, and one read serves all who wait. Bookings and reloads move m_cardGeneration, and a
 * read that ends under another generation than it began with is thrown away and repeated. The
 * return and line controllers at the end only hand their table to the shared base class.
 */
#include "core/Booking.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "core/database/WorkerDb.h"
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
        // No row matched the server id: reported as a failure, so the caller doesn't take the
        // purchase for returned.
        if (n == 0)
            return Failure{QStringLiteral("Error marking Purchase as returned: no purchase ") + serverId};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error marking Purchase as returned: "), e)};
    }
    afterCommit([] {});
    upload();
    return {};
}

void PurchaseController::readCardFigures(QObject* receiver, CardDone done)
{
    if (m_card) {
        PurchaseCardFigures figures = *m_card;
        // Payments to suppliers move this total without passing through wrote(), so it is read
        // afresh at each ask; the kept copy may be old.
        figures.outstanding = PartyTotals::owedToSuppliers();
        done(figures);
        return;
    }
    m_cardWaiters.append({QPointer<QObject>(receiver), std::move(done)});
    if (!m_cardReading)
        startCardRead();
}

void PurchaseController::startCardRead()
{
    m_cardReading = true;
    const int generation = m_cardGeneration;
    auto read = std::make_shared<std::optional<PurchaseCardFigures>>();
    const auto work = [read](const std::atomic_bool& stop) {
        try {
            if (!stop)
                *read = PurchaseCardFigures::read();
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error reading the purchases card: ") + sql::describe(e));
        }
    };
    // The waiters stay queued when the read is stale: they get the repeated read's figures, not
    // these.
    auto ended = guarded(this, [this, read, generation] {
        m_cardReading = false;
        if (generation != m_cardGeneration) {
            startCardRead();
            return;
        }
        // A failed or stopped read still answers (with nothing summed); the
        // next ask reads again.
        if (*read)
            m_card = **read;
        answerCardWaiters(read->value_or(PurchaseCardFigures{}));
    });
    if (!WorkerDb::start(work, ended)) {
        // No worker took the read: it runs here, with a stop flag that stays false, so the waiters
        // are still answered.
        std::atomic_bool running{false};
        work(running);
        ended();
    }
}

void PurchaseController::answerCardWaiters(const PurchaseCardFigures& figures)
{
    // The list is emptied before the calls, so a callback that asks again joins a new list instead
    // of changing the one being walked.
    const auto waiters = std::exchange(m_cardWaiters, {});
    for (const auto& [receiver, done] : waiters) {
        if (receiver)
            done(figures);
    }
}

void PurchaseController::wrote(const PurchaseModel& purchase)
{
    // A read of the card begun before the COMMIT cannot see this purchase:
    // it is made again.
    ++m_cardGeneration;
    // Moved a second time because a read begun between the write and the COMMIT can't see the
    // purchase either.
    afterCommit([this] { ++m_cardGeneration; });
    if (!m_card || !purchase.serverId)
        return;
    const PurchaseCardFigures share = PurchaseCardFigures::shareOf(*purchase.serverId);
    // The share waits for the COMMIT so that a booking rolled back never reaches the card: 10
    // purchases of 500.00 and a new one of 120.00 become 11 of 620.00. m_card is tested again, as
    // a reload may have dropped it meanwhile.
    afterCommit([this, share] {
        if (m_card)
            *m_card += share;
    });
}

Outcome PurchaseController::reloadRows()
{
    m_card.reset();
    ++m_cardGeneration;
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
