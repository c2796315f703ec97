#pragma once
#include "core/Result.h"
#include "products/InvoiceTable.h"
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"

// The four purchase tables: the invoice tables configured with the purchases'
// names and sync words; their rows stored as the purchases' column lists
// write them, amounts as written.
struct PurchaseTable : InvoiceTable {
    static const PurchaseTable& purchases();
    static const PurchaseTable& purchaseDetails();
    static const PurchaseTable& purchaseReturn();
    static const PurchaseTable& purchaseReturnDetails();
};

// The inserts of new pending rows, each giving the row as stored.
// A missing id (line SNO), server id or branch is made; is_deleted,
// sync_status and updated_at take the table's defaults.
namespace PurchaseWrites {
Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseModel& h);
Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseReturnModel& h);
Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseDetailsModel& l);
Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseReturnDetailsModel& l);
} // namespace PurchaseWrites
