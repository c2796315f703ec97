#pragma once
#include "net/OrderedJson.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// One row of the transaction journal (table "transections"): what a booking
// shows on the transactions screen. It holds no balance.
struct TransactionModel {
    qint64 id = 0;
    QString type;        // "Purchase", "Customer Payment", ...
    QString entity_type; // "Cash", "Online Transfer", ...
    QString entity_name; // the movement in words
    double cash_in = 0.0;
    double cash_out = 0.0;
    QString date;        // "MM-dd-yyyy"
    QString shopId = QStringLiteral("0");
    qint64 branchId = 0;
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    QString updated_at;
    QString server_id;

    // Numbers through the lenient readers (commas removed, reals truncated).
    static TransactionModel fromMap(const QVariantMap& map);
};
