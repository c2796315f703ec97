#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One expense (table "tbl_expenditure"); a deleted one keeps its row with is_deleted 1.
struct ExpenditureModel {
    qint64 id = 0;
    QString expense;
    double amount = 0.0;
    QString date; // "MM-dd-yyyy"
    QString time; // "hh:mm:ss a"
    QString givenBy;
    std::optional<QString> details;
    std::optional<QString> type;
    std::optional<QString> bank; // the payment text
    std::optional<qint64> branchId;
    std::optional<QString> serverId;
    QString syncStatus = QStringLiteral("pending");
    int isDeleted = 0;
    QString updatedAt;

    // Lenient: missing date and time are today and now, "givenBy" stands in for "given_by".
    static ExpenditureModel fromJson(const QVariantMap& row);
};
