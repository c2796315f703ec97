#pragma once
#include "sales/SalesReturnModel.h"
#include "sales/SalesReturnController.h"
#include "sales/ui/SaleListPage.h"

// "Sales Returns": every return and exchange record with its totals and
// search, each to print again or open in detail.
class SalesReturnsScreen : public SaleListPageOf<SalesReturnModel, SalesReturnController> {
    Q_OBJECT
public:
    enum Action { Print, Details, Tap };
    enum Column { Number, Customer, Date, Amount, Refunded, Actions };

    explicit SalesReturnsScreen(QWidget* parent = nullptr);

    void printReturn(const SalesReturnModel& record);

protected:
    QVariant cellOf(const SalesReturnModel& r, int column, int role) const override;
    SaleCard cardOf(const SalesReturnModel& r) const override;
    void actOn(const SalesReturnModel& record, int action) override;
};
