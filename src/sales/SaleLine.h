#pragma once
#include "core/RowView.h"
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// One line of an invoice, sold or returned (tables "sales_details" and
// "sales_return_details"); numbers read by the ledger readers (commas removed).
struct SaleLine {
    qint64 SNO = 0; // the line's own id
    std::optional<qint64> ProductID;
    std::optional<qint64> InvoiceID;
    std::optional<qint64> branchId;
    std::optional<QString> ProductName;
    std::optional<QString> name;
    std::optional<QString> date;
    std::optional<QString> time;
    std::optional<double> UnitPrice;
    std::optional<double> Quantity;
    std::optional<double> Discount;
    std::optional<double> Total;
    std::optional<double> Margin;
    qint64 is_deleted = 0;
    QString sync_status = QStringLiteral("pending");
    std::optional<QString> updated_at;
    std::optional<QString> server_id;

    // The upload map: every value a text ("null" for a missing number), keys in
    // the order the server reads them, "updated_at" the time of sending.
    OrderedJson uploadPayload() const;

protected:
    void readFrom(const sql::RowView& row);
};
