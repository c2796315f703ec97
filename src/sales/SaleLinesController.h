#pragma once
#include "sales/SaleController.h"
#include "sales/SaleRows.h"

#include <QHash>

// One of the two line tables: the lines of one invoice or of many, read by
// invoice number when asked; the lines' sync. It holds no rows.
template <class Line>
class SaleLinesController : public SaleController {
public:
    // Stores a pending line (a line id and server id of its own when it has
    // none); inside a booking the news of it follows after COMMIT.
    Result<Line> addSaleDetail(const Line& line)
    {
        const Result<Line> stored = SaleWrites::insertLine(table(), line);
        if (!stored)
            return Failure{stored.error()};
        const Line row = *stored;
        afterCommit([this, row] { emit lineBooked(row); });
        upload();
        return row;
    }
    // The lines of one invoice, deleted ones included, in table order; empty
    // when there are none or the read fails.
    QList<Line> getDetailsForInvoice(qint64 invoiceNo) const { return getDetailsForInvoices({invoiceNo}).value(invoiceNo); }
    // The lines of many invoices in one query, by invoice number.
    QHash<qint64, QList<Line>> getDetailsForInvoices(const QList<qint64>& invoiceNos) const
    {
        return readForInvoices(table(), invoiceNos);
    }
    // The same read of a table without a controller.
    static QHash<qint64, QList<Line>> readForInvoices(const SaleTable& t, const QList<qint64>& invoiceNos)
    {
        try {
            return SaleRows<Line>::byInvoices(t, invoiceNos);
        } catch (const std::exception&) {
            return {};
        }
    }

    void uploadPendingSalesDetailsViaSocket() { upload(); }
    void downloadSaleDetailsFromServer(Done done = {}) { pull(std::move(done)); }

    // Pulls the branch's lines and sends the pending ones (found by their
    // indexed sync state); nothing is read whole.
    void onInit() override
    {
        downloadSaleDetailsFromServer();
        uploadPendingSalesDetailsViaSocket();
    }

protected:
    SaleLinesController(const SaleTable& t, QObject* parent)
        : SaleController(t, parent)
    {
    }
};
