#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/LedgerView.h"
#include "parties/PartyLedgerSql.h"
#include "parties/SupplierLedger.h"
#include "sync/EntitySync.h"

#include <functional>

// The suppliers' ledger: rows added by the bookings, the ledger of the one
// supplier a screen asked for (newest day and time first, with its inclusive
// date filter, as a condition its page reads windows of), the branch's download merged row by row with a status, and the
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

    // The shown supplier's live rows as of its last load, read when first
    // asked (the page reads windows of listCondition instead).
    const QList<SupplierLedger>& ledgerList() const;
    // The rows the page lists: the shown supplier's, within the dates applied.
    MoneyCondition listCondition() const { return PartyLedgerSql::listed(PartyLedgerSql::Side::Supplier, m_view); }
    // The listed rows' totals; none (logged) when the read fails.
    PartyLedgerSql::Sums listedSums() const { return PartyLedgerSql::sums(PartyLedgerSql::Side::Supplier, listCondition()); }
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
    // That supplier is the one shown from now on; its page reads its rows again.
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

    // The filter: the row's day within from and to, both included (asked of
    // the database, as the page's list is).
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

    LedgerView m_view;
    mutable std::optional<QList<SupplierLedger>> m_rows;
    bool m_loading = false;
    std::optional<QDateTime> m_lastSyncTime;
    EntitySync* m_sync = nullptr;
};
