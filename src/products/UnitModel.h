#pragma once
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// One unit of measure of a branch (a row of the units table). The table's time
// column is updatedAt; on the wire it travels as "updated_at".
struct UnitModel {
    qint64 id = 0;
    QString server_id; // may be empty
    qint64 branchId = 0;
    QString unit_name;
    QString sync_status = QStringLiteral("pending");
    int is_deleted = 0;
    QString updatedAt;

    // Every value read through its text; updatedAt is now (local) when absent.
    static UnitModel fromMap(const QVariantMap& map);

    bool operator==(const UnitModel&) const = default;
};
