#pragma once
#include "core/Result.h"
#include "parties/PartyColumns.h"
#include "parties/CustomerLedgerModel.h"
#include "parties/PartyLedgerController.h"

using CustomerLedgerBase = PartyLedgerOf<CustomerLedgerModel, PartyLedgerSql::Side::Customer>;

// The customers' ledger: rows added by the bookings, the ledger of the one
// customer a screen asked for (newest sno first; its date filter lets a row
// through from the day before from to the day after to), the download of
// every branch's rows and the upload of every pending row.
class CustomerLedgerController : public CustomerLedgerBase, public PlansOf<&PartyColumns::customerLedgerTable> {
    Q_OBJECT
public:
    explicit CustomerLedgerController(QObject* parent = nullptr);
    ~CustomerLedgerController() override;

    std::optional<qint64> shownCustomer() const { return shownParty(); }
    bool isSyncing() const { return sync().isRunning(); }

    // Stores the row as pending with the table's defaults (an sno, a server_id
    // and a branch of its own when it has none). Inside a booking the shown
    // list follows after COMMIT.
    Outcome addLedger(const CustomerLedgerModel& model);
    // That customer is the one shown from now on; its page reads its rows again.
    Outcome fetchLedgerByCustomer(qint64 customerId) { return show(customerId); }
    // Queues the row for upload again.
    Outcome updatestatus(qint64 sno);

    void syncCustomerLedgersWithServer(Done done = {}) { syncWithServer(std::move(done)); }
    void uploadPendingCustomerLedgersViaSocket() { upload(); }


signals:
    void syncingChanged();
};
