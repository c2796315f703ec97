#pragma once
#include "net/OrderedJson.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// One movement of the cash book (table "cash_flow"): the amount that came in or
// went out and the cash in hand after it.
struct CashFlowModel {
    qint64 id = 0;
    QString server_id;
    qint64 branchId = 0;
    double cash_in_hand = 0.0; // the balance after this movement
    QString description;
    double cash_in = 0.0;
    double cash_out = 0.0;
    QString date; // "MM-dd-yyyy"
    QString time; // "hh:mm:ss AM"
    QString updated_at;
    QString sync_status = QStringLiteral("pending");
    qint64 is_deleted = 0;

    static CashFlowModel fromJson(const QVariantMap& map);
    CashFlowModel copyWith(const QString& syncStatus) const;

    QDate parsedDate() const;        // invalid when the date does not read
    QString formattedDate() const;   // "Jan 05, 2025", or the stored text
    QString orderKey() const;        // day, time of day, id
};
