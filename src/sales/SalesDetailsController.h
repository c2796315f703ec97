#pragma once
#include "sales/SaleLinesController.h"
#include "sales/SalesDetailsModel.h"

// Every sold line: the lines a sale's details, its return and the customer
// ledger read by invoice number.
class SalesDetailsController : public SaleLinesController<SalesDetailsModel> {
public:
    explicit SalesDetailsController(QObject* parent = nullptr)
        : SaleLinesController(SaleTable::salesDetails(), parent)
    {
    }
    static QHash<qint64, QList<SalesDetailsModel>> detailsForInvoices(const QList<qint64>& invoiceNos)
    {
        return readForInvoices(SaleTable::salesDetails(), invoiceNos);
    }
};
