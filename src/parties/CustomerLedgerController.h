#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/CustomerLedgerModel.h"
#include "parties/LedgerView.h"
#include "parties/PartyLedgerSql.h"
#include "sync/EntitySync.h"

#include <functional>

// The customers' ledger: rows added by the bookings, the ledger of the one
// customer a screen asked for (newest sno first, with its date filter, as a
// condition its page reads windows of), the download of every branch's rows
// and the upload of every pending row. Postings, uploads and downloads
// re-read the shown customer only.
class CustomerLedgerController : public Controller {
    Q_OBJECT
public:
    using Done = EntitySync::Done;
    using Bound = std::optional<QDateTime>;

    explicit CustomerLedgerController(QObject* parent = nullptr);
    ~CustomerLedgerController() override;
    void reloadFromDatabase() override;

    // The shown customer's live rows as of its last load, read when first
    // asked (the page reads windows of listCondition instead).
    const QList<CustomerLedgerModel>& ledgerList() const;
    // The rows the page lists: the shown customer's, within the dates applied.
    MoneyCondition listCondition() const { return PartyLedgerSql::listed(PartyLedgerSql::Side::Customer, m_view); }
    // The listed rows' totals; none (logged) when the read fails.
    PartyLedgerSql::Sums listedSums() const { return PartyLedgerSql::sums(PartyLedgerSql::Side::Customer, listCondition()); }
    std::optional<qint64> shownCustomer() const { return m_view.party(); }
    bool isLoading() const { return m_loading; }
    bool isSyncing() const { return m_sync->isRunning(); }
    const Bound& fromDate() const { return m_view.from(); }
    const Bound& toDate() const { return m_view.to(); }

    // Stores the row as pending with the table's defaults (an sno, a server_id
    // and a branch of its own when it has none). Inside a booking the shown
    // list follows after COMMIT.
    Outcome addLedger(const CustomerLedgerModel& model);
    // That customer is the one shown from now on; its page reads its rows again.
    Outcome fetchLedgerByCustomer(qint64 customerId);
    void applyDateFilters(const Bound& from, const Bound& to);
    // A date picked on the ledger page, kept without filtering the listed rows.
    void setFromDate(const Bound& from) { m_view.pickFrom(from); }
    void setToDate(const Bound& to) { m_view.pickTo(to); }
    void clearDateFilters();
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteLedger(qint64 sno, qint64 customerId);
    // Queues the row for upload again.
    Outcome updatestatus(qint64 sno);

    void syncCustomerLedgersWithServer(Done done = {});
    void downloadCustomerLedgersFromServer(Done done = {});
    void uploadPendingCustomerLedgersViaSocket();
    bool markCustomerLedgerAsSynced(qint64 sno);

    // The filter: the row's day after from minus a day and before to plus a day
    // (asked of the database, as the page's list is).
    static bool passesDates(const CustomerLedgerModel& row, const Bound& from, const Bound& to);

    EntitySync& sync() { return *m_sync; }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void ledgersChanged();
    void syncingChanged();

private:
    EntitySync::Config syncConfig();
    Outcome reloadShown();
    void afterWrite(qint64 customerId);

    LedgerView m_view;
    mutable std::optional<QList<CustomerLedgerModel>> m_rows;
    bool m_loading = false;
    EntitySync* m_sync = nullptr;
};
