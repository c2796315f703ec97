#pragma once
// Ledger rows and PDF read-back shared by the ledger page, report and label tests.
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/ListWindow.h"
#include "core/Sql.h"
#include "documents/Document.h"
#include "products/ProductLedgerController.h"
#include "products/ProductLedgerModel.h"
#include "core/Fields.h"

#include <QDate>
#include <QRegularExpression>
#include <QSizeF>
#include <QWidget>

namespace ledgerfix {

inline QString daysAgo(int days)
{
    return QDate::currentDate().addDays(-days).toString(QStringLiteral("MM-dd-yyyy"));
}

inline ProductLedgerModel row(qint64 sno, qint64 code, const QString& description, const QString& date,
                              double sold = 0, double bought = 0)
{
    ProductLedgerModel m;
    m.sno = sno;
    m.item_code = code;
    m.server_id = QStringLiteral("led-") + QString::number(sno);
    m.sale_quantity = sold;
    m.purchase_quantity = bought;
    m.available_quantity = 10 + bought - sold;
    m.remaining_quantity = m.available_quantity;
    m.margin = sold > 0 ? sold * 1.5 : 0;
    m.description = description;
    m.date = date;
    m.branchId = 7;
    return m;
}

// The rows the ledger page lists for a filter and report type, in its order,
// read through the window its table reads.
inline QList<ProductLedgerModel> listed(const ProductLedgerFilter& filter = {},
                                        const QString& reportType = QStringLiteral("overall"))
{
    ListWindow window(ProductLedgerController::listQuery());
    sql::Params args;
    const QString condition = ProductLedgerController::rowsCondition(filter, reportType, args);
    window.setFilter(condition, args);
    QList<ProductLedgerModel> out;
    for (int i = 0; i < window.count(); ++i)
        out << ProductLedgerModel::fromMap(window.row(i));
    return out;
}

// Written as rows that came from the server (synced), so nothing uploads them.
inline void seed(const QList<ProductLedgerModel>& rows)
{
    using Fields::bind;
    for (const ProductLedgerModel& m : rows) {
        sql::exec("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, updated_at, "
                  "server_id, available_quantity, purchase_quantity, margin, purchase_return, sale_quantity, "
                  "sale_return, remaining_quantity, description, date, time, branchId) "
                  "VALUES (?,?,?, 'synced', 0, '2026-01-01T00:00:00.000Z', ?,?,?,?,?,?,?,?,?,?, '10:00:00 AM', ?)",
                  {bind(m.sno), bind(m.invoice_no), bind(m.item_code), bind(m.server_id), bind(m.available_quantity),
                   bind(m.purchase_quantity), bind(m.margin), bind(m.purchase_return), bind(m.sale_quantity),
                   bind(m.sale_return), bind(m.remaining_quantity), bind(m.description), bind(m.date), m.branchId});
    }
}

// The PDF read-back helpers every document test shares.
using PdfReadBack::decode;
using PdfReadBack::pageSizes;
using PdfReadBack::run;
using PdfReadBack::save;
using PdfReadBack::text;

// The messages of the message bars and notifications shown over a window.
inline QStringList shown(QWidget* window, const char* kind)
{
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>(QLatin1String(kind)))
        out << w->property("message").toString();
    return out;
}

} // namespace ledgerfix
