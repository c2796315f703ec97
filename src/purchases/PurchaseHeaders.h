#pragma once
#include "core/Log.h"
#include "core/database/OfflineDB.h"
#include "purchases/PurchaseSyncController.h"
#include "purchases/PurchaseTable.h"

#include <optional>

// The header controllers (purchases, purchase returns): the writes, the
// look-up by number and their sync. No row is held: the list pages read the
// table through their list query.
template <class Header>
class PurchaseHeaders : public PurchaseSyncController {
public:
    // Stores the record as a new pending row (an id, server id and branch of
    // its own when it has none; isReturned 0 whatever the record says) and
    // gives the stored row. A failed insert is reported, nothing stored.
    // Inside a booking rowsChanged follows after COMMIT, as does the upload.
    Result<Header> addPurchase(const Header& record)
    {
        const Result<sql::Row> stored = PurchaseWrites::insertHeader(table(), record);
        if (!stored) {
            dlog(QStringLiteral("❌ Error inserting purchase into DB: ") + stored.error());
            return Failure{stored.error()};
        }
        const Header row = Header::fromMap(*stored);
        wrote(row);
        afterCommit([] {});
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

    void uploadPendingPurchasesViaSocket() { upload(); }
    void downloadPurchasesFromServer(Done done = {}) { pull(std::move(done)); }

    // Downloads the branch's rows, uploads pending ones; no row is read.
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
    // The rows changed under the controller: the lists read again.
    Outcome reloadRows() override
    {
        emit rowsChanged();
        return {};
    }
};
