#pragma once
#include "core/RowView.h"
#include "parties/PartyFields.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The columns both party ledgers share: one movement with its amounts and the
// party's balance after it. The kind, description, date and time stay as
// stored, so an upload sends what the booking wrote. Each ledger reads and
// sends them through its column list (PartyColumns).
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
};
