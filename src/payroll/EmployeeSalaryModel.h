#pragma once
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One salary payment (table "employee_salaries"); a deleted one keeps its row
// with is_deleted 1. Its money postings live in the cash book, the bank ledger
// and the journal under the same server_id.
struct EmployeeSalaryModel {
    qint64 id = 0;
    qint64 employee_id = 0;
    double amount = 0.0;
    QString paid_on;                        // "MM-dd-yyyy"
    QString payment_type = QStringLiteral("cash"); // "cash", "cheque" or "onlineTransfer"
    std::optional<QString> bank_info;       // the account number of an online transfer
    std::optional<QString> notes;
    std::optional<QString> date;            // "MM-dd-yyyy"
    std::optional<QString> time;            // "hh:mm:ss a"
    qint64 branchId = 0;
    std::optional<QString> server_id;
    std::optional<qint64> is_deleted;
    QString sync_status = QStringLiteral("pending");
    QString updated_at;

    // Lenient: integers from their text, 0 where unreadable.
    static EmployeeSalaryModel fromJson(const QVariantMap& row);
};
