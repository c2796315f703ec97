#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

// One expense type (table "tbl_expenses"): a name to pick; never edited or deleted.
struct ExpensesTypeModel {
    qint64 id = 0;
    QString expense;
    qint64 branchId = 0;
    QString serverId;
    QString syncStatus = QStringLiteral("synced");
    QString updatedAt;

    static ExpensesTypeModel fromJson(const QVariantMap& row);
};
