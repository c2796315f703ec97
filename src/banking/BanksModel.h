/*
 * Plain holder of one bank account row. The optional fields keep a value that is absent apart from
 * one that is empty or zero, while id, branchId and amount fall back to 0.
 */
#pragma once
#include "net/OrderedJson.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One bank account (table "bank_accounts"); amount is its current balance.
struct BanksModel {
    qint64 id = 0;
    std::optional<QString> server_id;
    qint64 branchId = 0;
    std::optional<QString> bank_name;
    std::optional<QString> account_no;
    double amount = 0.0;
    std::optional<QString> opening_date; // "MM-dd-yyyy"
    std::optional<qint64> is_deleted;
    std::optional<QString> sync_status;
    std::optional<QString> updated_at;

    static BanksModel fromMap(const QVariantMap& map);
};
