#pragma once
#include "sales/SaleLinesController.h"
#include "sales/SalesReturnDetailsModel.h"

// Every returned or exchanged line. Their download waits for the server to
// name its path (setDownloadPath): the sale lines' path delivers sale lines.
class SalesReturnDetailsController : public SaleLinesController<SalesReturnDetailsModel> {
public:
    explicit SalesReturnDetailsController(QObject* parent = nullptr)
        : SaleLinesController(SaleTable::salesReturnDetails(), parent)
    {
    }
};
