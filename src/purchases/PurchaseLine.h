#pragma once
#include "net/OrderedJson.h"
#include "products/InvoiceLineColumns.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a purchase or of a purchase return (tables "purchase_details"
// and "purchase_return_details"), read and uploaded through its column list
// (PurchaseColumns): reals read as written (a thousands separator makes them
// null); on the wire texts, but "InvoiceID" a JSON integer and "server_id"
// JSON null when missing. InvoiceID is the header's SNO.
struct PurchaseLine : InvoiceLineColumns {
    qint64 isDeleted = 0;
    QString syncStatus = QStringLiteral("pending");
    std::optional<QString> updatedAt;
    std::optional<QString> serverId;
};
