#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The invoice header that purchases and purchase returns share (tables
// "purchases" and "purchase_return"), read and uploaded through their column
// lists (PurchaseColumns): from a database row or a server map, integers by
// the strict integer rule, amounts with thousands separators removed;
// updated_at or server_id neither text nor null throws Fields::BadField. On
// the wire every value is a text ("null" for a missing number, "12.0" for a
// real, "" for a missing text); "updated_at" is the time of sending. A
// purchase return's SNO is minus the invoice number it returns.
struct PurchaseHeader {
    qint64 id = 0;
    std::optional<qint64> SNO;
    std::optional<qint64> SID;
    std::optional<qint64> branchId;
    std::optional<QString> SName;
    std::optional<double> SOldBalance;
    std::optional<double> TotalAmount;
    std::optional<double> Discount;
    std::optional<double> NetAmount;
    std::optional<double> Paid;
    std::optional<double> Balance;
    std::optional<QString> Date; // "MM-dd-yyyy"; a return's "yyyy-MM-dd"
    qint64 isDeleted = 0;
    QString syncStatus = QStringLiteral("pending");
    std::optional<QString> updatedAt;
    std::optional<QString> serverId;
};
