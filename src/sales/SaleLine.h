#pragma once
#include "core/RowView.h"
#include "net/OrderedJson.h"
#include "products/InvoiceLineColumns.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One line of an invoice, sold or returned (tables "sales_details" and
// "sales_return_details"), read and uploaded through its column list
// (SaleColumns): numbers read by the ledger readers (commas removed); on the
// wire every value a text ("null" for a missing number), "updated_at" the
// time of sending.
struct SaleLine : InvoiceLineColumns {
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    std::optional<QString> updated_at;
    std::optional<QString> server_id;
};
