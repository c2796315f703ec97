#pragma once
#include "net/OrderedJson.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

// One movement on a bank account (table "bank_ledger") with the balance after
// it. amount is signed as its writer states it.
struct BankLedgerModel {
    qint64 id = 0;
    std::optional<QString> server_id;
    qint64 branchId = 0;
    std::optional<qint64> bank_account_id;
    QString transaction_type; // read back in lower case
    double amount = 0.0;
    double balance = 0.0;
    QString description;
    QString transaction_date; // "MM-dd-yyyy"
    QString transaction_time; // "hh:mm:ss AM"
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    QString updated_at;

    // Numbers read leniently without removing commas.
    static BankLedgerModel fromJson(const QVariantMap& map);
    QString orderKey() const; // day, time of day, id
};
