#pragma once
#include "sales/SaleController.h"
#include "sales/SaleRows.h"

#include <QHash>

// The lines of one of the two line tables, deleted ones included, held once in
// memory; the lines of one invoice or of many; the lines' sync.
template <class Line>
class SaleLinesController : public SaleController {
public:
    void reloadFromDatabase() override { (void)fetchSaleDetails(); }

    const QList<Line>& lines() const { return m_rows.all(); }
    // The lines not deleted.
    QList<Line> live() const { return m_rows.live(); }
    bool isLoading() const { return m_loading; }
    quint64 revision() const { return m_rows.revision(); }

    Outcome fetchSaleDetails()
    {
        m_loading = true;
        const Outcome loaded = m_rows.load(table());
        m_loading = false;
        emit rowsChanged();
        return loaded;
    }
    // Stores a pending line (a line id and server id of its own when it has
    // none); inside a booking the list follows after COMMIT.
    Result<Line> addSaleDetail(const Line& line)
    {
        const Result<SaleLine> stored = SaleWrites::insertLine(table(), line);
        if (!stored)
            return Failure{stored.error()};
        Line row;
        static_cast<SaleLine&>(row) = *stored;
        afterCommit([this, row] { m_rows.append(row); });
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
    // The same read of a table without a controller, which would load every line first.
    static QHash<qint64, QList<Line>> readForInvoices(const SaleTable& t, const QList<qint64>& invoiceNos)
    {
        try {
            return SaleRows<Line>::byInvoices(t, invoiceNos);
        } catch (const std::exception&) {
            return {};
        }
    }

    void uploadPendingSalesDetailsViaSocket() { upload(); }
    bool markSalesDetailAsSynced(const QString& key) { return markByKey(key); }
    void downloadSaleDetailsFromServer(Done done = {}) { pull(std::move(done)); }

    void onInit() override
    {
        (void)fetchSaleDetails();
        downloadSaleDetailsFromServer();
        uploadPendingSalesDetailsViaSocket();
    }

protected:
    SaleLinesController(const SaleTable& t, QObject* parent)
        : SaleController(t, parent)
    {
    }
    Outcome reloadRows() override { return fetchSaleDetails(); }
    void onMarked(const QString& key) override { m_rows.markSynced(key); }

private:
    SaleRows<Line> m_rows;
    bool m_loading = false;
};
