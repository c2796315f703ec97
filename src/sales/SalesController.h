#pragma once
#include "sales/SaleHeadersController.h"
#include "sales/SalesDetailsController.h"
#include "sales/SalesModel.h"

// The sales: the returned mark, the look-ups by invoice number and by key,
// and their sync. Making it makes (or finds) SalesDetailsController.
class SalesController : public SaleHeadersController<SalesModel, SalesDetailsController> {
public:
    explicit SalesController(QObject* parent = nullptr);

    // Pulls the sales and the lines; it reads none and does not upload.
    void onInit() override;

    // The sale with the record's key (never every sale sharing its number) is
    // returned and pending again, with a new updated_at.
    Outcome markSaleAsReturned(const SalesModel& sale);
};
