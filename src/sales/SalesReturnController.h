#pragma once
#include "sales/SaleHeadersController.h"
#include "sales/SalesReturnDetailsController.h"
#include "sales/SalesReturnModel.h"

// The return and exchange records: the live list, look-ups and their sync.
class SalesReturnController : public SaleHeadersController<SalesReturnModel, SalesReturnDetailsController> {
public:
    explicit SalesReturnController(QObject* parent = nullptr);

    // Loads the records and the lines and pulls the records; it does not upload.
    void onInit() override;

    const QList<SalesReturnModel>& salesReturns() const { return records(); }
    QList<SalesReturnDetailsModel> salesReturnDetails() const { return liveLines(); }
};
