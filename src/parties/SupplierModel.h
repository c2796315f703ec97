#pragma once
#include "parties/PartyFields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One supplier (table "suppliers"); balance is what the shop owes the supplier.
struct SupplierModel {
    qint64 id = 0;
    std::optional<QString> server_id;
    std::optional<qint64> branchId;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> address;
    double balance = 0.0;
    std::optional<qint64> is_deleted;
    std::optional<QString> sync_status;
    std::optional<QString> updated_at;

    static SupplierModel fromMap(const QVariantMap& map);
};
