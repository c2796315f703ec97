#pragma once
#include <QString>
#include <QVariantMap>

// The one record of the shop's cash in hand (table "cash_in_hand"): a balance,
// not movements; it may be negative.
struct CashInHandModel {
    QString server_id;
    qint64 branchId = 0;
    double cash_in_hand = 0.0;
    QString sync_status = QStringLiteral("pending");

    // From a database row or a downloaded record: unreadable numbers give 0.
    static CashInHandModel fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};
