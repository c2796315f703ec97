#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a purchase or of a purchase return (tables "purchase_details"
// and "purchase_return_details"); InvoiceID is the header's SNO.
struct PurchaseLine {
    qint64 SNO = 0; // the line's own number
    std::optional<qint64> ProductID;
    std::optional<qint64> InvoiceID;
    std::optional<qint64> branchId;
    std::optional<QString> ProductName;
    std::optional<QString> name; // the supplier's
    std::optional<QString> date; // "MM-dd-yyyy"
    std::optional<QString> time; // "hh:mm:ss a"
    std::optional<double> UnitPrice;
    std::optional<double> Quantity;
    std::optional<double> Discount;
    std::optional<double> Total;
    std::optional<double> Margin;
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
