#pragma once
#include "core/Controller.h"
#include "core/Result.h"
#include "parties/SupplierModel.h"
#include "sync/EntitySync.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

// The shop's suppliers: the live list, the form's writes, the balance change
// every booking makes through PartyPostings, and the suppliers' sync with its
// status (download merged row by row, newer wins, pending rows kept; upload of
// every pending row, deleted ones included).
class SupplierController : public Controller {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit SupplierController(QObject* parent = nullptr);
    ~SupplierController() override;

    // Loads the list, syncs, uploads; nothing is awaited.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<SupplierModel>& suppliers() const { return m_suppliers; }
    const QString& searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    QList<SupplierModel> filteredSuppliers() const;
    bool isSyncing() const { return m_sync->state().isSyncing(); }
    QString syncStatus() const { return m_sync->state().syncStatus(); }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    Outcome fetchSuppliers();
    // Stores a pending supplier (id, server_id and branch of its own when it has none).
    Outcome addSupplier(const SupplierModel& model);
    // The form's write: name, phone, address and the absolute balance of the
    // live supplier with the model's id.
    Outcome updateSupplier(const SupplierModel& model);
    // One live supplier by id.
    std::optional<SupplierModel> fetchSupplierById(qint64 id) const;
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteSupplier(qint64 id);
    // Moves the live supplier's balance by delta in SQL; the balance after it.
    Result<double> changeBalance(qint64 id, double delta);

    void syncWithServer(Done done = {});
    void downloadSuppliersFromServer(Done done = {});
    void uploadPendingSuppliersViaSocket();
    bool markSupplierAsSynced(qint64 id);

    EntitySync& sync() { return *m_sync; }
    static UploadPlan uploadPlan();
    static DownloadPlan downloadPlan();
    static MergePlan mergePlan();

signals:
    void suppliersChanged();
    void syncStateChanged();
    // A sync failed; the text is the toast's ("Sync failed: ...").
    void syncFailed(const QString& message);

private:
    EntitySync::Config syncConfig();
    void afterWrite();

    QList<SupplierModel> m_suppliers;
    QString m_searchQuery;
    std::optional<QDateTime> m_lastSyncTime;
    EntitySync* m_sync = nullptr;
};
