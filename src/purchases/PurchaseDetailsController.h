#pragma once
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseLines.h"

// The purchase lines (table "purchase_details"), read by invoice number by
// the details screen, the return dialog and the supplier ledger.
//
//   Result<PurchaseDetailsModel> addPurchaseDetail(const PurchaseDetailsModel&)
//   QList<PurchaseDetailsModel> getDetailsForInvoice(qint64 invoiceNo)
//   QHash<qint64, QList<PurchaseDetailsModel>> getDetailsForInvoices(ids)
//   signal rowsChanged() after a write or a download
class PurchaseDetailsController : public PurchaseLines<PurchaseDetailsModel> {
public:
    explicit PurchaseDetailsController(QObject* parent = nullptr);
};
