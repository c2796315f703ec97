#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One employee (table "employees"). A deleted employee has status 0; is_deleted stays 0.
struct EmployeeModel {
    qint64 id = 0;
    QString name;
    QString cnic;
    QString contact;
    QString designation;
    double salary = 0.0;
    qint64 branchId = 0;
    QString joiningDate; // "MM-dd-yyyy"
    int status = 1;
    std::optional<QString> serverId;
    std::optional<qint64> isDeleted;
    std::optional<QString> syncStatus;
    std::optional<QString> updatedAt;

    // From a database row; status 1 when NULL.
    static EmployeeModel fromJson(const QVariantMap& row);
};
