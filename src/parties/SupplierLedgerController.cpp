/*
 * Adds rows to the supplier ledger and ties the sync of the base class to this controller's
 * signals. The base is given the table name and the upload, download and merge plans. addLedger
 * fills missing keys, stores the row and then hands its supplier to afterWrite.
 */
#include "parties/SupplierLedgerController.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/RowView.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/PartyColumns.h"
#include "parties/PartySync.h"


using PartyFields::cents;

SupplierLedgerController::SupplierLedgerController(QObject* parent)
    : SupplierLedgerBase({QStringLiteral("supplier_ledger"), QStringLiteral("supplier ledger"), true},
                         {uploadPlan(), downloadPlan(), mergePlan()}, parent)
{
    // The last sync time is written through a reference to the member, so the member must live as
    // long as these connections, which end with this controller.
    PartySync::reportState(sync(), this, &SupplierLedgerController::syncStateChanged,
                           &SupplierLedgerController::syncFailed, m_lastSyncTime);
}

SupplierLedgerController::~SupplierLedgerController() = default;

void SupplierLedgerController::onInit()
{
    syncWithServer();
    uploadPendingSupplierLedgersViaSocket();
}

Outcome SupplierLedgerController::addLedger(const SupplierLedger& ledger)
{
    // The keys are filled in a copy: an sno of 0, an empty server_id and branch 0 all count as
    // missing. The caller's ledger stays as it was and does not learn the new sno.
    SupplierLedger row = ledger;
    if (row.sno == 0)
        row.sno = UniqueIdGenerator::generate();
    if (!row.server_id || row.server_id->isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (!row.branchId || *row.branchId == 0)
        row.branchId = Session::instance().branchId();
    if (row.updated_at.isEmpty())
        row.updated_at = TimeUtil::nowUtcIso(); // the upload's unchanged-since-sent check reads it
    try {
        // The four amounts pass through cents as they are bound; is_deleted is stored as given.
        sql::exec(QStringLiteral("INSERT INTO supplier_ledger (sno, ino, supplier_id, branchId, purchase, payment, "
                                 "return_amount, balance, payment_type, description, date, time, server_id, is_deleted, "
                                 "sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {row.sno, Fields::bind(row.ino), Fields::bind(row.supplier_id), Fields::bind(row.branchId), cents(row.purchase),
                   cents(row.payment), cents(row.return_amount), cents(row.balance), row.payment_type, row.description,
                   row.date, row.time, Fields::bind(row.server_id), row.is_deleted, row.updated_at});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error adding supplier ledger: "), e)};
    }
    // Reached only when the INSERT went through; a failed one has already returned.
    afterWrite(row.supplier_id);
    return {};
}
