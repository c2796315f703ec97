#pragma once
#include "banking/BankLedgerModel.h"
#include "core/Controller.h"
#include "sync/EntitySync.h"
#include "sync/UploadPlan.h"

#include <QDate>
#include <QList>

#include <optional>

class SyncUploader;

// The bank ledger: rows added by the bookings, the ledger of the one account a
// screen asked for (newest first, with its date filter), a field-compare
// download and an upload of every pending row over "bankLedgers". Postings,
// uploads and downloads on other accounts leave the shown lists alone.
class BankLedgerController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit BankLedgerController(QObject* parent = nullptr);
    ~BankLedgerController() override;

    // Start hook: downloads the branch's ledger rows.
    void onInit() override;

    const QList<BankLedgerModel>& ledgers() const { return m_ledgers; }
    const QList<BankLedgerModel>& filteredLedgers() const { return m_filtered; }
    std::optional<qint64> shownAccount() const { return m_account; }
    bool isLoading() const { return m_loading; }
    std::optional<QDate> fromDate() const { return m_from; }
    std::optional<QDate> toDate() const { return m_to; }

    // Stores a pending row (an id and a server_id of its own when it has none;
    // amounts rounded to cents). Inside a booking the lists follow after COMMIT.
    Outcome addLedger(const BankLedgerModel& model);
    // Loads one account's live rows; that account is the one shown from now on.
    Outcome fetchLedgerByBankId(qint64 bankId);
    // A row another device changed, as stored: it replaces the listed row with
    // its id, and is listed only when it is a live row of the account shown.
    void applyPushedLedger(const BankLedgerModel& stored);
    void applyDateFilters(const std::optional<QDate>& from, const std::optional<QDate>& to);
    void clearDateFilters();
    // Soft-deletes the one row with that id, pending, so the deletion is uploaded.
    Outcome deleteLedger(qint64 id);

    void syncBankLedgersWithServer(Done done = {});
    // Uploads the pending rows of every account.
    void uploadPendingBanksViaSocket();

    SyncState& syncState() { return m_sync->state(); }
    SyncUploader& uploader() { return *m_sync->uploader(); }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void ledgersChanged();
    // A download failed; the text is the toast's ("Sync failed: ...").
    void syncFailed(const QString& message);

private:
    EntitySync::Config syncConfig();
    bool passesDates(const BankLedgerModel& row) const;
    void reloadShown();
    void onRowMarked(const QVariant& id);

    QList<BankLedgerModel> m_ledgers;
    QList<BankLedgerModel> m_filtered;
    std::optional<qint64> m_account;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
    bool m_loading = false;
    EntitySync* m_sync = nullptr;
};
