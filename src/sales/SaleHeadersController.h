#pragma once
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "sales/SaleController.h"
#include "sales/SaleRows.h"

#include <optional>

// One of the two header tables (sales, return records): its records read by
// key, the lines through the lines' controller, and their sync. It holds no
// rows: screens read what they show when they open.
template <class Header, class LinesController>
class SaleHeadersController : public SaleController {
public:
    LinesController* lines() const { return Registry::find<LinesController>(); }

    // Stores a pending record (an id, server id and branch of its own when it
    // has none); a failed insert is reported. Inside a booking the news of it
    // follows after COMMIT.
    Result<Header> addSale(const Header& record)
    {
        const Result<Header> stored = SaleWrites::insertHeader(table(), record);
        if (!stored)
            return Failure{stored.error()};
        const Header row = *stored;
        afterCommit([this, row] { emit recordBooked(row); });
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
    void downloadSalesFromServer(Done done = {}) { pull(std::move(done)); }

protected:
    SaleHeadersController(const SaleTable& t, QObject* parent)
        : SaleController(t, parent)
    {
        Registry::find<LinesController>();
    }

    // The first record in table order that the condition lets through.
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
};
