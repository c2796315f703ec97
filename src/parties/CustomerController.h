#pragma once
#include "parties/PartyColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "parties/CustomerModel.h"
#include "parties/PartySearch.h"
#include "parties/PartyTotals.h"
#include "sync/EntitySync.h"

#include <QList>

#include <functional>
#include <optional>

// The shop's customers: the customers screen's list query, the look-ups and
// searches by the database (no customer is held), what they owe in all, the
// edit form's writes, the balance change every booking makes through
// PartyPostings, and the customers' sync (upload of every pending row,
// deleted ones included, then the branch's download merged in one
// transaction; pending rows are never overwritten).
class CustomerController : public SyncedController, public PlansOf<&PartyColumns::customersTable> {
    Q_OBJECT
public:

    // Registers the customer ledger controller when it is missing.
    explicit CustomerController(QObject* parent = nullptr);
    ~CustomerController() override;

    // Starts the ledger's download and upload, then the customers' sync.
    // Nothing is awaited and no customer is read.
    void onInit() override;
    void reloadFromDatabase() override;

    bool isSyncing() const { return sync().isRunning(); }

    // The live customers whose name (any case), phone or, for digits, id
    // holds text, in table order, at most limit (a till's suggestions).
    QList<CustomerModel> searchCustomers(const QString& text, int limit = PartySearch::kSuggestions) const;
    // One live customer by id.
    std::optional<CustomerModel> liveCustomer(qint64 id) const;
    // The customers screen's list: the live customers with a name or a phone,
    // in table order, searched by name and phone.
    static ListQuery listQuery();
    // What the live customers owe in all (see PartyBalanceTotal).
    Money owedInAll() { return m_owed.value(); }
    // Stores a pending customer (id, server_id and branch of its own when it has none).
    Outcome addCustomer(const CustomerModel& model);
    // The edit form's write: name, phone, address and the absolute balance of
    // the live customer with the model's id.
    Outcome updateCustomer(const CustomerModel& model);
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteCustomer(qint64 id);
    // One customer by id, deleted ones included.
    std::optional<CustomerModel> fetchCustomerById(qint64 id) const;
    // Moves the live customer's balance by delta in SQL; the balance after it.
    // Used by PartyPostings inside a booking.
    Result<double> changeBalance(qint64 id, double delta);

    void syncCustomers(Done done = {});
    void uploadPendingCustomersViaSocket();

    // Stores a downloaded list: one transaction; a list holding anything but
    // maps stores nothing.
    static Outcome storeDownload(const DownloadResult& r);

signals:
    // Stored customers changed (a write, a download, a sync mark): the
    // screens read again.
    void customersChanged();
    void syncingChanged();

private:
    EntitySync::Config syncConfig();
    // The screens are told once the booking settles, then pending rows
    // upload; unless a booking's move keeps it, the total is summed again.
    void afterWrite(bool totalMoved = false);
    Outcome reloadShown();

    PartyBalanceTotal m_owed{QStringLiteral("customers")};
};
