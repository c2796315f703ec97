/*
 * Reads purchase lines by invoice number, one query for however many invoices are asked. The
 * single-invoice call goes through the same query, and fromMap turns each row into a model.
 */
#include "purchases/PurchaseDetailsController.h"

#include "core/Log.h"
#include "core/Sql.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A missing key and an SQL NULL both give nullopt, so an absent amount stays distinct from a
// stored 0.
template <class T>
std::optional<T> optionalOf(const QVariantMap& m, const char* key)
{
    const QVariant v = m.value(QString::fromLatin1(key));
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.value<T>();
}

} // namespace

PurchaseDetailsModel PurchaseDetailsModel::fromMap(const QVariantMap& m)
{
    PurchaseDetailsModel d;
    d.SNO = optionalOf<qint64>(m, "SNO");
    d.server_id = optionalOf<QString>(m, "server_id");
    d.ProductID = optionalOf<qint64>(m, "ProductID");
    d.ProductName = optionalOf<QString>(m, "ProductName");
    d.UnitPrice = optionalOf<double>(m, "UnitPrice");
    d.Quantity = optionalOf<double>(m, "Quantity");
    d.Discount = optionalOf<double>(m, "Discount");
    d.Total = optionalOf<double>(m, "Total");
    d.InvoiceID = optionalOf<qint64>(m, "InvoiceID");
    return d;
}

QList<PurchaseDetailsModel> PurchaseDetailsController::getDetailsForInvoice(qint64 invoiceId) const
{
    // An invoice without lines has no entry in the hash; value() then gives an empty list.
    return getDetailsForInvoices({invoiceId}).value(invoiceId);
}

QHash<qint64, QList<PurchaseDetailsModel>> PurchaseDetailsController::getDetailsForInvoices(const QList<qint64>& ids) const
{
    QHash<qint64, QList<PurchaseDetailsModel>> out;
    if (ids.isEmpty())
        return out;
    // The ids travel as one JSON text, such as [7,9], which json_each unfolds: the statement keeps
    // a single parameter whatever their number, and an id given twice doesn't double its lines.
    QJsonArray list;
    for (qint64 id : ids)
        list.append(id);
    try {
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("SELECT * FROM purchase_details WHERE InvoiceID IN (SELECT value FROM json_each(?)) ORDER BY rowid"),
            {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))});
        for (const sql::Row& r : rows) {
            const PurchaseDetailsModel d = PurchaseDetailsModel::fromMap(r);
            out[d.InvoiceID.value_or(0)].append(d);
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error getting details for invoice: ") + sql::describe(e));
        // Lines gathered before the failure are dropped, so a caller never gets part of an
        // invoice; it can't tell a failure from no lines, which only the log shows.
        return {};
    }
    return out;
}
