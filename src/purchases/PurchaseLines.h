#pragma once
#include "core/Log.h"
#include "purchases/PurchaseSyncController.h"
#include "purchases/PurchaseTable.h"

#include <QHash>

// The line controllers (purchase lines, returned lines): the lines of one
// invoice or of many read by invoice number, the writes and their sync. No
// line is held: the tables grow with every purchase.
template <class Line>
class PurchaseLines : public PurchaseSyncController {
public:
    // Stores the line as a new pending row (a line SNO, server id and branch
    // of its own when it has none) and gives the stored row. A failed insert
    // is reported, nothing stored. Inside a booking rowsChanged follows after
    // COMMIT, as does the upload.
    Result<Line> addPurchaseDetail(const Line& line)
    {
        const Result<sql::Row> stored = PurchaseWrites::insertLine(table(), line);
        if (!stored) {
            dlog(QStringLiteral("Error inserting purchase detail: ") + stored.error());
            return Failure{stored.error()};
        }
        afterCommit([] {});
        upload();
        return Line::fromMap(*stored);
    }
    // The lines whose InvoiceID is that number, deleted ones included, in
    // table order; empty when none or when the read fails (logged).
    QList<Line> getDetailsForInvoice(qint64 invoiceId) const { return getDetailsForInvoices({invoiceId}).value(invoiceId); }
    // The lines of many invoices in one read, by invoice number.
    QHash<qint64, QList<Line>> getDetailsForInvoices(const QList<qint64>& invoiceIds) const
    {
        QHash<qint64, QList<Line>> out;
        if (invoiceIds.isEmpty())
            return out;
        try {
            for (const sql::Row& r : table().select(InvoiceTable::ofInvoices(), {InvoiceTable::invoiceList(invoiceIds)})) {
                const Line l = Line::fromMap(r);
                out[l.InvoiceID.value_or(0)].append(l);
            }
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error getting details for invoice: ") + sql::describe(e));
            return {};
        }
        return out;
    }

    void uploadPendingPurchaseDetailsViaSocket() { upload(); }
    void downloadPurchaseDetailsFromServer(Done done = {}) { pull(std::move(done)); }

    // Uploads pending lines, downloads the branch's lines.
    void onInit() override
    {
        uploadPendingPurchaseDetailsViaSocket();
        downloadPurchaseDetailsFromServer();
    }
    void reloadFromDatabase() override { emit rowsChanged(); }

protected:
    PurchaseLines(const PurchaseTable& t, QObject* parent)
        : PurchaseSyncController(t, parent)
    {
    }
    Outcome reloadRows() override
    {
        emit rowsChanged();
        return {};
    }
};
