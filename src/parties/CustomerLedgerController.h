#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/CustomerLedgerModel.h"
#include "parties/LedgerView.h"
#include "sync/EntitySync.h"

#include <functional>

// The customers' ledger: rows added by the bookings, the ledger of the one
// customer a screen asked for (newest sno first, with its date filter), the
// download of every branch's rows and the upload of every pending row.
// Postings, uploads and downloads re-read the shown customer only.
class CustomerLedgerController : public Controller {
    Q_OBJECT
public:
    using Done = EntitySync::Done;
    using Bound = std::optional<QDateTime>;

    explicit CustomerLedgerController(QObject* parent = nullptr);
    ~CustomerLedgerController() override;
    void reloadFromDatabase() override;

    const QList<CustomerLedgerModel>& ledgerList() const { return m_view.rows(); }
    const QList<CustomerLedgerModel>& filteredLedgers() const { return m_view.filtered(); }
    std::optional<qint64> shownCustomer() const { return m_view.party(); }
    bool isLoading() const { return m_loading; }
    bool isSyncing() const { return m_sync->isRunning(); }
    const Bound& fromDate() const { return m_view.from(); }
    const Bound& toDate() const { return m_view.to(); }

    // Stores the row as pending with the table's defaults (an sno, a server_id
    // and a branch of its own when it has none). Inside a booking the shown
    // list follows after COMMIT.
    Outcome addLedger(const CustomerLedgerModel& model);
    // Loads one customer's live rows; that customer is the one shown from now on.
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

    // The filter: the row's day after from minus a day and before to plus a day.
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

    LedgerView<CustomerLedgerModel> m_view{&CustomerLedgerController::passesDates};
    bool m_loading = false;
    EntitySync* m_sync = nullptr;
};
