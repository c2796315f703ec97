#pragma once
#include "core/OfflineDB.h"
#include "core/Registry.h"
#include "sales/SaleController.h"
#include "sales/SaleRows.h"

#include <optional>

// The live records of one of the two header tables (sales, return records),
// their lines through the lines' controller (held there once), and their sync.
template <class Header, class LinesController>
class SaleHeadersController : public SaleController {
public:
    void reloadFromDatabase() override { (void)fetchSales(); }

    const QList<Header>& records() const { return m_rows.all(); }
    quint64 revision() const { return m_rows.revision(); }
    // The lines not deleted: a view of the lines' controller's list.
    auto liveLines() const { return lines()->live(); }
    LinesController* lines() const { return Registry::findOrPut<LinesController>(); }

    // Loads the records whose is_deleted is 0, in table order.
    Outcome fetchSales()
    {
        const Outcome loaded = m_rows.load(table(), QStringLiteral("is_deleted = 0"));
        emit rowsChanged();
        return loaded;
    }
    Outcome fetchSaleDetails() { return lines()->fetchSaleDetails(); }

    // Stores a pending record (an id, server id and branch of its own when it
    // has none); a failed insert is reported. Inside a booking the list
    // follows after COMMIT.
    Result<Header> addSale(const Header& record)
    {
        const Result<SaleRecord> stored = SaleWrites::insertHeader(table(), record, returnedMark(record));
        if (!stored)
            return Failure{stored.error()};
        Header row = record;
        static_cast<SaleRecord&>(row) = *stored;
        afterCommit([this, row] { m_rows.append(row); });
        upload();
        return row;
    }
    // The first record in table order with that number, deleted ones included.
    std::optional<Header> getSaleById(qint64 number) const
    {
        return first(QStringLiteral("SNO = ?"), {number});
    }
    // The record with that key (server id, else local id).
    std::optional<Header> recordByKey(const QString& key) const
    {
        return first(QStringLiteral("server_id = ? OR (server_id IS NULL AND CAST(id AS TEXT) = ?)"), {key, key});
    }

    void uploadPendingSalesViaSocket() { upload(); }
    bool markSaleAsSynced(const QString& key) { return markByKey(key); }
    void downloadSalesFromServer(Done done = {}) { pull(std::move(done)); }

protected:
    SaleHeadersController(const SaleTable& t, QObject* parent)
        : SaleController(t, parent)
    {
        Registry::findOrPut<LinesController>();
    }
    Outcome reloadRows() override { return fetchSales(); }
    void onMarked(const QString& key) override { m_rows.markSynced(key); }
    SaleRows<Header>& rows() { return m_rows; }

private:
    static std::optional<bool> returnedMark(const Header& record)
    {
        if constexpr (requires { record.isReturned; })
            return record.isReturned;
        else
            return std::nullopt;
    }
    std::optional<Header> first(const QString& where, const sql::Params& params) const
    {
        try {
            const QList<sql::Row> found = table().select(where, params, 1);
            if (found.isEmpty())
                return std::nullopt;
            return Header::fromMap(found.first());
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    SaleRows<Header> m_rows;
};
