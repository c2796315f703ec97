#pragma once
#include "core/Controller.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One line of a purchase invoice (table "purchase_details").
struct PurchaseDetailsModel {
    std::optional<qint64> SNO;
    std::optional<QString> server_id;
    std::optional<qint64> ProductID;
    std::optional<QString> ProductName;
    std::optional<double> UnitPrice;
    std::optional<double> Quantity;
    std::optional<double> Discount;
    std::optional<double> Total;
    std::optional<qint64> InvoiceID;

    static PurchaseDetailsModel fromMap(const QVariantMap& map);
};

// The purchase invoice lines, read by invoice number.
class PurchaseDetailsController : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // The lines of one invoice; empty on any failure (logged).
    QList<PurchaseDetailsModel> getDetailsForInvoice(qint64 invoiceId) const;
    // The lines of many invoices in one read, by invoice number. The table has
    // no index on InvoiceID, so one scan serves every invoice of a page.
    QHash<qint64, QList<PurchaseDetailsModel>> getDetailsForInvoices(const QList<qint64>& invoiceIds) const;
};
