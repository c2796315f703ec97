#pragma once
#include "banking/BankingColumns.h"
#include "banking/CashInHandModel.h"
#include "sync/SyncedController.h"
#include "sync/UploadPlan.h"

#include <optional>

// The shop's cash in hand: one record changed by signed deltas that SQLite
// applies to the stored balance, downloaded over REST (never over a pending
// change) and uploaded whole over "cashinhand" after each change.
class CashInHandController : public SyncedController, public PlansOf<&BankingColumns::cashInHandTable> {
    Q_OBJECT
public:
    explicit CashInHandController(QObject* parent = nullptr);
    ~CashInHandController() override;
    static CashInHandController* to();

    // Start hook: loads the record and downloads the branch's.
    void onInit() override;
    void reloadFromDatabase() override;

    const std::optional<CashInHandModel>& cashInHand() const { return m_cash; }

    // Loads the record; on an empty table stores a synced zero record for the
    // signed-in user's branch, so the first download takes the server's balance.
    // The outcome is kept as the reload failure (cleared when it works).
    Outcome initializeCashInHand();
    // Adds the signed delta (rounded to cents) to the stored balance, creating the
    // record when the table is empty; returns the balance after it. Inside a
    // booking the upload starts after COMMIT.
    Result<double> updateCashInHand(double delta);

    void downloadCashInHandFromServer(Done done = {}) { pull(std::move(done)); }
    // Stores one downloaded record: never over a pending record; a record under
    // another server_id replaces the local one.
    Outcome upsertCashInHand(const CashInHandModel& model);
    void uploadPendingCashInHandViaSocket() { upload(); }

signals:
    void cashInHandChanged();

private:
    Outcome mergeDownloaded(const QJsonValue& data);
    Outcome loadCashInHand();
    void reload();

    std::optional<CashInHandModel> m_cash;
};
