#pragma once
#include "core/Log.h"
#include "core/OfflineDB.h"
#include "purchases/PurchaseRows.h"
#include "purchases/PurchaseSyncController.h"
#include "purchases/PurchaseTable.h"

#include <optional>

// The header controllers (purchases, purchase returns): the rows of the table
// in table order (no filter on branch or deletion) once a list asked for them,
// the writes, the look-up by number and their sync.
template <class Header>
class PurchaseHeaders : public PurchaseSyncController {
public:
    const QList<Header>& records() const { return m_rows.all(); }

    // Reads the whole table into the list; on failure the list stays.
    Outcome fetchPurchases()
    {
        const Outcome loaded = m_rows.load(table());
        emit rowsChanged();
        return loaded;
    }
    // Stores the record as a new pending row (an id, server id and branch of
    // its own when it has none; isReturned 0 whatever the record says) and
    // gives the stored row. A failed insert is reported, nothing stored.
    // Inside a booking the list follows after COMMIT, as does the upload.
    Result<Header> addPurchase(const Header& record)
    {
        const Result<sql::Row> stored = PurchaseWrites::insertHeader(table(), record);
        if (!stored) {
            dlog(QStringLiteral("❌ Error inserting purchase into DB: ") + stored.error());
            return Failure{stored.error()};
        }
        const Header row = Header::fromMap(*stored);
        wrote(row);
        afterCommit([this, row] { m_rows.append(row); });
        upload();
        return row;
    }
    // The first row in table order with that number (SNO), or none (also
    // when the read fails, logged).
    std::optional<Header> getPurchaseById(qint64 number) const
    {
        try {
            const QList<sql::Row> found = table().select(QStringLiteral("SNO = ?"), {number});
            if (!found.isEmpty())
                return Header::fromMap(found.first());
            dlog(QStringLiteral("No purchases found with ID: ") + QString::number(number));
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error fetching purchases with ID ") + QString::number(number) + QStringLiteral(": ")
                 + sql::describe(e));
        }
        return std::nullopt;
    }

    // Whether the table holds any row at all.
    bool hasRows() const
    {
        try {
            return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM ") + table().table + QLatin1Char(')')).toBool();
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error reading ") + table().name + QStringLiteral(": ") + sql::describe(e));
            return false;
        }
    }

    void uploadPendingPurchasesViaSocket() { upload(); }
    void downloadPurchasesFromServer(Done done = {}) { pull(std::move(done)); }
    bool markPurchaseAsSynced(const QString& serverId) { return markSynced(serverId); }

    // Downloads the branch's rows, uploads pending ones; the rows are read
    // when a list opens.
    void onInit() override
    {
        OfflineDB::init();
        downloadPurchasesFromServer();
        uploadPendingPurchasesViaSocket();
    }
    void reloadFromDatabase() override { keepReload(reloadRows()); }

protected:
    PurchaseHeaders(const PurchaseTable& t, QObject* parent)
        : PurchaseSyncController(t, parent)
    {
    }
    // A new row was stored (inside its booking when there is one).
    virtual void wrote(const Header&) {}
    // Re-reads the rows only when a list holds them.
    Outcome reloadRows() override
    {
        if (m_rows.loaded())
            return fetchPurchases();
        emit rowsChanged();
        return {};
    }
    void refreshRow(const QString& serverId) override { m_rows.refresh(table(), serverId); }

private:
    PurchaseRows<Header> m_rows;
};
