#pragma once
#include "parties/PartyColumns.h"
#include "sync/SyncedController.h"
#include "core/ListWindow.h"
#include "core/Result.h"
#include "parties/PartySearch.h"
#include "parties/PartyTotals.h"
#include "parties/SupplierModel.h"
#include "sync/EntitySync.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

// The shop's suppliers: the suppliers screen's list query, the look-ups and
// searches by the database (no supplier is held), what is owed them in all,
// the form's writes, the balance change every booking makes through
// PartyPostings, and the suppliers' sync with its status (download merged row
// by row, newer wins, pending rows kept; upload of every pending row, deleted
// ones included).
class SupplierController : public SyncedController, public PlansOf<&PartyColumns::suppliersTable> {
    Q_OBJECT
public:

    explicit SupplierController(QObject* parent = nullptr);
    ~SupplierController() override;

    // Syncs, uploads; nothing is awaited and no supplier is read.
    void onInit() override;
    void reloadFromDatabase() override;

    bool isSyncing() const { return sync().state().isSyncing(); }
    QString syncStatus() const { return sync().state().syncStatus(); }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    // The live suppliers whose name (any case) or phone holds text, in table
    // order, at most limit (the purchase till's suggestions).
    QList<SupplierModel> searchSuppliers(const QString& text, int limit = PartySearch::kSuggestions) const;
    // The suppliers screen's list: the live suppliers in table order,
    // searched by name and phone.
    static ListQuery listQuery();
    // What the shop owes its live suppliers in all (see PartyBalanceTotal).
    Money owedInAll() { return m_owed.value(); }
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

    void uploadPendingSuppliersViaSocket();


signals:
    // Stored suppliers changed (a write, a download, a sync mark): the
    // screens read again.
    void suppliersChanged();
    void syncStateChanged();
    // A sync failed; the text is the toast's ("Sync failed: ...").
    void syncFailed(const QString& message);

private:
    EntitySync::Config syncConfig();
    // The screens are told once the booking settles, then pending rows
    // upload; unless a booking's move keeps it, the total is summed again.
    void afterWrite(bool totalMoved = false);
    Outcome reloadShown();

    PartyBalanceTotal m_owed{QStringLiteral("suppliers")};
    std::optional<QDateTime> m_lastSyncTime;
};
