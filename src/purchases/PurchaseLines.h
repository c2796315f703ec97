#pragma once
#include "core/Log.h"
#include "purchases/PurchaseRows.h"
#include "purchases/PurchaseSyncController.h"
#include "purchases/PurchaseWrites.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

// The line controllers (purchase lines, returned lines): every row of the
// table in table order, the lines of one invoice or of many, the writes and
// their sync.
template <class Line>
class PurchaseLines : public PurchaseSyncController {
public:
    const QList<Line>& lines() const { return m_rows.all(); }

    // Reads the whole table into the list; on failure the list stays.
    Outcome fetchPurchaseDetails()
    {
        const Outcome loaded = m_rows.load(table());
        emit rowsChanged();
        return loaded;
    }
    // Stores the line as a new pending row (a line SNO, server id and branch
    // of its own when it has none) and gives the stored row. A failed insert
    // is reported, nothing stored. Inside a booking the list follows after
    // COMMIT, as does the upload.
    Result<Line> addPurchaseDetail(const Line& line)
    {
        const Result<sql::Row> stored = PurchaseWrites::insertLine(table(), line);
        if (!stored) {
            dlog(QStringLiteral("Error inserting purchase detail: ") + stored.error());
            return Failure{stored.error()};
        }
        const Line row = Line::fromMap(*stored);
        afterCommit([this, row] { m_rows.append(row); });
        upload();
        return row;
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
        QJsonArray list;
        for (qint64 id : invoiceIds)
            list.append(id);
        try {
            const QString ids = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
            for (const sql::Row& r : table().select(QStringLiteral("InvoiceID IN (SELECT value FROM json_each(?))"), {ids})) {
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
    bool markPurchaseDetailAsSynced(const QString& serverId) { return markSynced(serverId); }

    // Uploads pending lines, loads the list, downloads the branch's lines.
    void onInit() override
    {
        uploadPendingPurchaseDetailsViaSocket();
        (void)fetchPurchaseDetails();
        downloadPurchaseDetailsFromServer();
    }
    void reloadFromDatabase() override { (void)fetchPurchaseDetails(); }

protected:
    PurchaseLines(const PurchaseTable& t, QObject* parent)
        : PurchaseSyncController(t, parent)
    {
    }
    Outcome reloadRows() override { return fetchPurchaseDetails(); }
    void refreshRow(const QString& serverId) override { m_rows.refresh(table(), serverId); }

private:
    PurchaseRows<Line> m_rows;
};
