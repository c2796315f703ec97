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
};
