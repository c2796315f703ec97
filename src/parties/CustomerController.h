#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/CustomerModel.h"
#include "sync/EntitySync.h"

#include <QList>

#include <functional>
#include <optional>

// The shop's customers: the live list, the edit form's writes, the balance
// change every booking makes through PartyPostings, and the customers' sync
// (upload of every pending row, deleted ones included, then the branch's
// download merged in one transaction; pending rows are never overwritten).
class CustomerController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    // Registers the customer ledger controller when it is missing.
    explicit CustomerController(QObject* parent = nullptr);
    ~CustomerController() override;

    // Loads the list; starts the ledger's download and upload, then the
    // customers' sync. Nothing is awaited.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<CustomerModel>& customers() const { return m_customers; }
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    bool isSyncing() const { return m_sync->isRunning(); }
    // The customers whose name (any case) or phone holds searchQuery.
    QList<CustomerModel> filteredCustomers() const;

    // The live customers in table order.
    Outcome fetchCustomers();
    // Stores a pending customer (id, server_id and branch of its own when it has none).
    Outcome addCustomer(const CustomerModel& model);
    // The edit form's write: name, phone, address and the absolute balance of
    // the live customer with the model's id.
    Outcome updateCustomer(const CustomerModel& model);
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteCustomer(qint64 id);
    // One customer by id, deleted ones included.
    std::optional<CustomerModel> fetchSupplierById(qint64 id) const;
    // Moves the live customer's balance by delta in SQL; the balance after it.
    // Used by PartyPostings inside a booking.
    Result<double> changeBalance(qint64 id, double delta);

    void syncCustomers(Done done = {});
    void downloadCustomersFromServer(Done done = {});
    void uploadPendingCustomersViaSocket();
    bool markCustomerAsSynced(qint64 id);

    EntitySync& sync() { return *m_sync; }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();
    // Stores a downloaded list: one transaction; a list holding anything but
    // maps stores nothing.
    static Outcome storeDownload(const DownloadResult& r);

signals:
    void customersChanged();
    void syncingChanged();

private:
    EntitySync::Config syncConfig();
    void afterWrite();
    void onRowMarked(const QVariant& id);

    QList<CustomerModel> m_customers;
    QString m_searchQuery;
    EntitySync* m_sync = nullptr;
};
