#pragma once
#include "core/RowView.h"
#include "parties/PartyFields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The columns both party ledgers share: one movement with its amounts and the
// party's balance after it. The kind, description, date and time stay as
// stored, so an upload sends what the booking wrote.
struct PartyLedgerRow {
    qint64 sno = 0;
    std::optional<qint64> ino;
    std::optional<qint64> branchId;
    std::optional<QString> server_id;
    double payment = 0.0;
    double return_amount = 0.0;
    double balance = 0.0;
    QString payment_type; // also read from "paymentType"; "" when missing
    QString description;
    QString date; // "MM-dd-yyyy"
    QString time; // "hh:mm:ss AM"
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    QString updated_at;

protected:
    void readShared(const sql::RowView& row, const QString& updatedAtFallback);
    // sno, ino, branchId, the party, the raising amount, payment,
    // return_amount, balance (two decimals), paymentType, description, date,
    // time, is_deleted, the send time, server_id.
    PartyFields::Pairs sharedPayload(const QString& partyKey, const QString& partyId, const QString& raiseKey,
                                     double raise, const QJsonValue& branch, const QJsonValue& serverId) const;
};
