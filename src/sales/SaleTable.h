#pragma once
#include "core/Result.h"
#include "products/InvoiceTable.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnDetailsModel.h"
#include "sales/SalesReturnModel.h"

// The four sales tables: the invoice tables configured with the sales' names
// and sync words; their rows stored as the sales' column lists write them.
struct SaleTable : InvoiceTable {
    static const SaleTable& sales();
    static const SaleTable& salesDetails();
    static const SaleTable& salesReturn();
    static const SaleTable& salesReturnDetails();
};

// The inserts of new pending rows, by the record's own column list, each
// giving the record as stored. A
// header's amounts and a line's Total and Margin go in rounded to cents (a
// unit price may be per gram, a line's Discount a percentage); a sale also
// writes its returned mark. Missing ids, server ids and branch are made.
namespace SaleWrites {
Result<SalesModel> insertHeader(const SaleTable& t, const SalesModel& r);
Result<SalesReturnModel> insertHeader(const SaleTable& t, const SalesReturnModel& r);
Result<SalesDetailsModel> insertLine(const SaleTable& t, const SalesDetailsModel& l);
Result<SalesReturnDetailsModel> insertLine(const SaleTable& t, const SalesReturnDetailsModel& l);
} // namespace SaleWrites
