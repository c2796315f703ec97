#pragma once
#include "sales/SaleHeadersController.h"
#include "sales/SalesDetailsController.h"
#include "sales/SalesModel.h"

// The sales: the live list, the returned mark, the look-ups by invoice number
// and by key, and their sync. Making it makes (or finds) SalesDetailsController.
class SalesController : public SaleHeadersController<SalesModel, SalesDetailsController> {
public:
    explicit SalesController(QObject* parent = nullptr);

    // Loads the sales and the lines and pulls both; it does not upload.
    void onInit() override;

    const QList<SalesModel>& sales() const { return records(); }
    QList<SalesDetailsModel> salesDetails() const { return liveLines(); }

    // The sale with the record's key (never every sale sharing its number) is
    // returned and pending again, with a new updated_at.
    Outcome markSaleAsReturned(const SalesModel& sale);
};
