#pragma once
#include "core/Result.h"
#include "products/InvoiceTable.h"
#include "sales/SaleLine.h"
#include "sales/SaleRecord.h"

#include <optional>

// The four sales tables: the invoice tables configured with the sales' names
// and sync words, the customer's columns and amounts stored in whole cents.
struct SaleTable : InvoiceTable {
    static const SaleTable& sales();
    static const SaleTable& salesDetails();
    static const SaleTable& salesReturn();
    static const SaleTable& salesReturnDetails();
};

// The inserts of new pending rows. A header's amounts and a line's Total and
// Margin go in rounded to cents (a unit price may be per gram, a line's
// Discount a percentage). Missing ids, server ids and branch are made.
namespace SaleWrites {
Result<SaleRecord> insertHeader(const SaleTable& t, SaleRecord r, std::optional<bool> isReturned);
Result<SaleLine> insertLine(const SaleTable& t, SaleLine l);
} // namespace SaleWrites
