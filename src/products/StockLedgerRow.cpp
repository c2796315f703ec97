/*
 * Fills a ledger row for a stock set by hand without storing it: the four movement columns stay 0,
 * and brand and margin come from the caller, not from the product.
 */
#include "products/StockLedgerRow.h"

#include "core/Constants.h"
#include "core/Ids.h"

ProductLedgerModel stockLedgerRow(const ProductsModel& product, const QString& brand, double margin, bool updated)
{
    ProductLedgerModel row;
    row.sno = UniqueIdGenerator::generate();
    row.item_code = product.item_code;
    // A product without a quantity counts as 0, and both stock columns get the same figure.
    row.available_quantity = product.quantity.value_or(0.0);
    row.remaining_quantity = row.available_quantity;
    row.purchase_quantity = 0;
    row.purchase_return = 0;
    row.sale_quantity = 0;
    row.sale_return = 0;
    row.margin = margin;
    row.description = product.item_name.value_or(QString()) + QStringLiteral(" (") + brand + QLatin1Char(')')
        + (updated ? QStringLiteral(" - Updated") : QString());
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    row.server_id = ServerIdGenerator::generate();
    row.branchId = product.branchId.value_or(0);
    row.sync_status = QStringLiteral("pending");
    row.is_deleted = 0;
    return row;
}
