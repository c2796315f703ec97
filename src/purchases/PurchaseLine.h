#pragma once
#include "net/OrderedJson.h"
#include "products/InvoiceLineColumns.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a purchase or of a purchase return (tables "purchase_details"
// and "purchase_return_details"); InvoiceID is the header's SNO.
struct PurchaseLine : InvoiceLineColumns {
    qint64 isDeleted = 0;
    QString syncStatus = QStringLiteral("pending");
    std::optional<QString> updatedAt;
    std::optional<QString> serverId;

    // The upload's row map, keys in the order the server reads them: texts,
    // but "InvoiceID" a JSON integer (0 when missing) and "server_id" JSON
    // null when missing; a missing real is "0"; "updated_at" is the time of
    // sending.
    OrderedJson toMap() const;

protected:
    // From a database row or a server map: integers by the strict integer
    // rule, reals as written (a thousands separator makes them null). Throws
    // Fields::BadField when updated_at or server_id is neither text nor null.
    void readFrom(const QVariantMap& map);
};
