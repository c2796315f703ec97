#pragma once
#include "sales/SaleHeadersController.h"
#include "sales/SalesReturnDetailsController.h"
#include "sales/SalesReturnModel.h"

// The return and exchange records: look-ups and their sync.
class SalesReturnController : public SaleHeadersController<SalesReturnModel, SalesReturnDetailsController> {
public:
    explicit SalesReturnController(QObject* parent = nullptr);

    // Pulls the records; it reads none and does not upload.
    void onInit() override;

    // The goods taken back in the booking that made the exchange numbered so:
    // the lines of the return record that carries the exchange's number as its
    // id. None for a return record or an exchange booked without that mark.
    QList<SalesReturnDetailsModel> goodsTakenBackWith(qint64 exchangeNo) const;
};
