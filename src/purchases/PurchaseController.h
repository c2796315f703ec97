#pragma once
#include "purchases/PurchaseCardFigures.h"
#include "purchases/PurchaseHeaders.h"
#include "purchases/PurchaseModel.h"

// The purchases (table "purchases"): the list the home card and the lists
// read, the write of a new purchase, the returned mark and their sync.
//
//   Result<PurchaseModel> addPurchase(const PurchaseModel&)  // inside a booking too
//   std::optional<PurchaseModel> getPurchaseById(qint64 invoiceNo)
//   Outcome markPurchaseAsReturned(const PurchaseModel&)
//   Outcome fetchPurchases(); signal rowsChanged()
//   void uploadPendingPurchasesViaSocket(); void downloadPurchasesFromServer(Done)
class PurchaseController : public PurchaseHeaders<PurchaseModel> {
public:
    explicit PurchaseController(QObject* parent = nullptr);

    const QList<PurchaseModel>& purchases() const { return records(); }

    // That purchase's own row (by its server id, never every row sharing its
    // number) becomes returned and pending again, with a new updated_at; then
    // its upload is requested.
    Outcome markPurchaseAsReturned(const PurchaseModel& purchase);

    // The home card's figures: summed in SQL at the first ask, then moved by
    // each booked purchase's own share after its COMMIT; a download or reload
    // has them summed again. What is owed is the suppliers' total.
    PurchaseCardFigures cardFigures();

protected:
    void wrote(const PurchaseModel& purchase) override;
    Outcome reloadRows() override;

private:
    std::optional<PurchaseCardFigures> m_card;
};
