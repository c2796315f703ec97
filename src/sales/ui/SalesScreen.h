#pragma once
#include "sales/SalesModel.h"
#include "sales/SalesController.h"
#include "sales/ui/SaleListPage.h"

// "Sales Records": the branch's sales with their totals and search, each to
// print again, open in detail or return; "New Sale" opens the till.
class SalesScreen : public SaleListPageOf<SalesModel, SalesController> {
    Q_OBJECT
public:
    enum Action { CardPrint, CardReturn, CardDetails, CardTap, RowPrint, RowReturn, RowDetails, RowTap };
    enum Column { Invoice, Customer, Date, Amount, Balance, Status, Actions };

    explicit SalesScreen(QWidget* parent = nullptr);

    // Refused for a returned sale; a booked return shows the stored mark.
    void showReturnDialog(const SalesModel& sale);
    void printSale(const SalesModel& sale, bool fromCard);

protected:
    QVariant cellOf(const SalesModel& s, int column, int role) const override;
    SaleCard cardOf(const SalesModel& s) const override;
    void actOn(const SalesModel& sale, int action) override;
    void createNew() override;
};
