#pragma once
#include "parties/PartyFields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One customer (table "customers"); balance is what the customer owes the shop.
struct CustomerModel {
    qint64 id = 0;
    std::optional<QString> server_id;
    qint64 branchId = 0;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> address;
    double balance = 0.0;
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    QString updated_at;

    // From a row or a server map: the phone also under "Phone", numbers read
    // with thousands commas removed.
    static CustomerModel fromMap(const QVariantMap& map);
};
