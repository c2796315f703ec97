#pragma once
#include <QString>

#include <optional>

// The stored columns of every invoice line, sold, bought or returned (the
// tables "sales_details", "purchase_details" and their returns' lines).
struct InvoiceLineColumns {
    qint64 SNO = 0; // the line's own id
    std::optional<qint64> ProductID;
    std::optional<qint64> InvoiceID; // its header's SNO
    std::optional<qint64> branchId;
    std::optional<QString> ProductName;
    std::optional<QString> name; // the customer's or the supplier's
    std::optional<QString> date; // "MM-dd-yyyy"
    std::optional<QString> time; // "hh:mm:ss a"
    std::optional<double> UnitPrice;
    std::optional<double> Quantity;
    std::optional<double> Discount;
    std::optional<double> Total;
    std::optional<double> Margin;
};
