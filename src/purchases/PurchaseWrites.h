#pragma once
#include "core/Result.h"
#include "core/Sql.h"
#include "purchases/PurchaseHeader.h"
#include "purchases/PurchaseLine.h"
#include "purchases/PurchaseTable.h"

// The inserts of new pending rows, each giving the stored row as read back.
// A missing id (line SNO), server id or branch is made; is_deleted,
// sync_status and updated_at take the table's defaults.
namespace PurchaseWrites {
Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseHeader& h);
Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseLine& l);
} // namespace PurchaseWrites
