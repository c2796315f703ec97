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
    // The map sent for this row: "Phone" with a capital, balance with two
    // decimals, the row's own updated_at.
    PartyFields::Pairs uploadPairs() const;
    // Name (in any case) or phone holds the lower-cased query; a missing name
    // or phone fails its test.
    bool matches(const QString& lowerQuery) const;
};
