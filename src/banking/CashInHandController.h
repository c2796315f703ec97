#pragma once
#include "banking/CashInHandModel.h"
#include "core/Controller.h"
#include "sync/EntitySync.h"
#include "sync/UploadPlan.h"

#include <optional>

class SyncUploader;

// The shop's cash in hand: one record changed by signed deltas that SQLite
// applies to the stored balance, downloaded over REST (never over a pending
// change) and uploaded whole over "cashinhand" after each change.
class CashInHandController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit CashInHandController(QObject* parent = nullptr);
    ~CashInHandController() override;
    static CashInHandController* to();

    // Start hook: loads the record and downloads the branch's.
    void onInit() override;
    void reloadFromDatabase() override;

    const std::optional<CashInHandModel>& cashInHand() const { return m_cash; }

    // Loads the record; on an empty table stores a synced zero record for the
    // signed-in user's branch, so the first download takes the server's balance.
    bool initializeCashInHand(QString* error = nullptr);
    // The loaded balance (loading it first); nothing when no record can be had.
    std::optional<double> getCurrentCashInHand(QString* error = nullptr);
    // Adds the signed delta (rounded to cents) to the stored balance, creating the
    // record when the table is empty; returns the balance after it. Inside a
    // booking the upload starts after COMMIT.
    std::optional<double> updateCashInHand(double delta, QString* error = nullptr);

    void syncWithServer(Done done = {});
    void downloadCashInHandFromServer(Done done = {});
    // Stores one downloaded record: never over a pending record; a record under
    // another server_id replaces the local one.
    bool upsertCashInHand(const CashInHandModel& model, QString* error = nullptr);
    void uploadPendingCashInHandViaSocket();

    SyncState& syncState() { return m_sync->state(); }
    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();

signals:
    void cashInHandChanged();

private:
    EntitySync::Config syncConfig();
    bool mergeDownloaded(const QJsonValue& data, QString& why);
    void reload();

    std::optional<CashInHandModel> m_cash;
    EntitySync* m_sync = nullptr;
};
