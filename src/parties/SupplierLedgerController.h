#pragma once
#include "core/Result.h"
#include "parties/PartyColumns.h"
#include "parties/PartyLedgerController.h"
#include "parties/SupplierLedger.h"

using SupplierLedgerBase = PartyLedgerOf<SupplierLedger, PartyLedgerSql::Side::Supplier>;

// The suppliers' ledger: rows added by the bookings, the ledger of the one
// supplier a screen asked for (newest day and time first, with its inclusive
// date filter), the branch's download merged row by row with a status, and
// the upload of every pending row.
class SupplierLedgerController : public SupplierLedgerBase, public PlansOf<&PartyColumns::supplierLedgerTable> {
    Q_OBJECT
public:
    explicit SupplierLedgerController(QObject* parent = nullptr);
    ~SupplierLedgerController() override;
    // Syncs and uploads; nothing is awaited.
    void onInit() override;

    std::optional<qint64> shownSupplier() const { return shownParty(); }
    bool isSyncing() const { return sync().state().isSyncing(); }
    QString syncStatus() const { return sync().state().syncStatus(); }
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }

    // Stores the row as pending (an sno, a server_id and a branch of its own
    // when it has none). Inside a booking the shown list follows after COMMIT.
    Outcome addLedger(const SupplierLedger& ledger);
    // That supplier is the one shown from now on; its page reads its rows again.
    Outcome fetchLedgerBySuppler(qint64 supplierId) { return show(supplierId); }

    void uploadPendingSupplierLedgersViaSocket() { upload(); }


signals:
    void syncStateChanged();
    void syncFailed(const QString& message);

private:
    std::optional<QDateTime> m_lastSyncTime;
};
