#pragma once
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseLines.h"

// The returned lines (table "purchase_return_details"; InvoiceID = the
// return's SNO). Registered by their first user.
//
//   Result<PurchaseReturnDetailsModel> addPurchaseDetail(const PurchaseReturnDetailsModel&)
//   QList<PurchaseReturnDetailsModel> getDetailsForInvoice(qint64 returnNo)
//   signal rowsChanged() after a write or a download
class PurchaseReturnDetailsController : public PurchaseLines<PurchaseReturnDetailsModel> {
public:
    explicit PurchaseReturnDetailsController(QObject* parent = nullptr);
};
