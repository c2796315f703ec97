#pragma once
#include "purchases/PurchaseCardFigures.h"
#include "purchases/PurchaseHeaders.h"
#include "purchases/PurchaseModel.h"

#include <QPointer>

#include <functional>

// The purchases (table "purchases"): the home card's figures, the write of a
// new purchase, the returned mark and their sync.
//
//   Result<PurchaseModel> addPurchase(const PurchaseModel&)  // inside a booking too
//   std::optional<PurchaseModel> getPurchaseById(qint64 invoiceNo)
//   Outcome markPurchaseAsReturned(const PurchaseModel&); signal rowsChanged()
//   void uploadPendingPurchasesViaSocket(); void downloadPurchasesFromServer(Done)
class PurchaseController : public PurchaseHeaders<PurchaseModel> {
public:
    explicit PurchaseController(QObject* parent = nullptr);

    // That purchase's own row (by its server id, never every row sharing its
    // number) becomes returned and pending again, with a new updated_at; then
    // its upload is requested.
    Outcome markPurchaseAsReturned(const PurchaseModel& purchase);

    // The home card's figures, handed to done on the window's thread (unless
    // receiver is gone): summed in SQL aside at the first ask (a long read at
    // a large shop), then moved by each booked purchase's own share after its
    // COMMIT; a download or reload has them summed again. What is owed is the
    // suppliers' total. A read a booking or reload overtook is made again.
    using CardDone = std::function<void(const PurchaseCardFigures&)>;
    void readCardFigures(QObject* receiver, CardDone done);

protected:
    void wrote(const PurchaseModel& purchase) override;
    Outcome reloadRows() override;

private:
    void startCardRead();
    void answerCardWaiters(const PurchaseCardFigures& figures);

    std::optional<PurchaseCardFigures> m_card;
    bool m_cardReading = false;
    // Moves at every booking and reload: a read begun before one is stale.
    int m_cardGeneration = 0;
    QList<std::pair<QPointer<QObject>, CardDone>> m_cardWaiters;
};
