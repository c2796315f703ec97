#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/LedgerView.h"
#include "parties/SupplierLedger.h"
#include "sync/EntitySync.h"

#include <functional>

// The suppliers' ledger: rows added by the bookings, the ledger of the one
// supplier a screen asked for (newest day and time first, with its inclusive
// date filter), the branch's download merged row by row with a status, and the
// upload of every pending row. Postings, uploads and downloads re-read the
// shown supplier only.
class SupplierLedgerController : public Controller {
    Q_OBJECT
public:
    using Done = EntitySync::Done;
    using Bound = std::optional<QDateTime>;

    explicit SupplierLedgerController(QObject* parent = nullptr);
    ~SupplierLedgerController() override;
    // Syncs and uploads; nothing is awaited.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<SupplierLedger>& ledgerList() const { return m_view.rows(); }
    const QList<SupplierLedger>& filteredLedgers() const { return m_view.filtered(); }
    std::optional<qint64> shownSupplier() const { return m_view.party(); }
    bool isLoading() const { return m_loading; }
    const Bound& fromDate() const { return m_view.from(); }
    const Bound& toDate() const { return m_view.to(); }
    bool isSyncing() const { return m_sync->state().isSyncing(); }
    QString syncStatus() const { return m_sync->state().syncStatus(); }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    // Stores the row as pending (an sno, a server_id and a branch of its own
    // when it has none). Inside a booking the shown list follows after COMMIT.
    Outcome addLedger(const SupplierLedger& ledger);
    // Loads one supplier's live rows; that supplier is the one shown from now on.
    Outcome fetchLedgerBySuppler(qint64 supplierId);
    void applyDateFilters(const Bound& from, const Bound& to);
    // A date picked on the ledger page, kept without filtering the listed rows.
    void setFromDate(const Bound& from) { m_view.pickFrom(from); }
    void setToDate(const Bound& to) { m_view.pickTo(to); }
    void clearDateFilters();
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteLedger(qint64 sno, qint64 supplierId);

    void syncWithServer(Done done = {});
    void downloadSupplierLedgersFromServer(Done done = {});
    void uploadPendingSupplierLedgersViaSocket();
    bool markSupplierLedgerAsSynced(qint64 sno);

    // The filter: the row's day within from and to, both included.
    static bool passesDates(const SupplierLedger& row, const Bound& from, const Bound& to);

    EntitySync& sync() { return *m_sync; }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void ledgersChanged();
    void syncStateChanged();
    void syncFailed(const QString& message);

private:
    EntitySync::Config syncConfig();
    Outcome reloadShown();
    void afterWrite(const std::optional<qint64>& supplierId);

    LedgerView<SupplierLedger> m_view{&SupplierLedgerController::passesDates};
    bool m_loading = false;
    std::optional<QDateTime> m_lastSyncTime;
    EntitySync* m_sync = nullptr;
};
