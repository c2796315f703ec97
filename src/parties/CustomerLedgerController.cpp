/*
 * Adds rows to the customers' ledger and queues stored ones for upload again. Showing, downloading
 * and uploading come from the base class, which the constructor gives the table's names and its
 * three sync plans. A new row ends in the base's afterWrite, a re-queued one goes straight to the
 * upload.
 */
#include "parties/CustomerLedgerController.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/RowView.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/PartyColumns.h"
#include "parties/PartyFailure.h"


using PartyFields::cents;

CustomerLedgerController::CustomerLedgerController(QObject* parent)
    : CustomerLedgerBase({QStringLiteral("customer_ledger"), QStringLiteral("customer ledger"), false, false},
                         {uploadPlan(), downloadPlan(), mergePlan()}, parent)
{
    connect(&sync(), &EntitySync::runningChanged, this, &CustomerLedgerController::syncingChanged);
}

CustomerLedgerController::~CustomerLedgerController() = default;

Outcome CustomerLedgerController::addLedger(const CustomerLedgerModel& model)
{
    // Gaps are filled in a copy; the caller's model does not learn the generated sno or server_id.
    CustomerLedgerModel row = model;
    if (row.sno == 0)
        row.sno = UniqueIdGenerator::generate();
    if (!row.server_id || row.server_id->isEmpty())
        row.server_id = ServerIdGenerator::generate();
    // A branch of 0 counts as missing, like none at all, and takes the session's branch.
    if (!row.branchId || *row.branchId == 0)
        row.branchId = Session::instance().branchId();
    try {
        // sync_status is not listed, so the table's default applies. A missing ino is stored as 0,
        // not as null.
        sql::exec(QStringLiteral("INSERT INTO customer_ledger (sno, ino, customer_id, sales, payment, return_amount, "
                                 "balance, payment_type, description, date, time, server_id, branchId) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.sno, row.ino.value_or(0), row.customer_id, cents(row.sales), cents(row.payment),
                   cents(row.return_amount), cents(row.balance), row.payment_type, row.description, row.date, row.time,
                   Fields::bind(row.server_id), Fields::bind(row.branchId)});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error adding customer ledger: "), e)};
    }
    afterWrite(row.customer_id);
    return {};
}

Outcome CustomerLedgerController::updatestatus(qint64 sno)
{
    try {
        // The statement does not look at is_deleted, so a deleted row can be queued again too.
        const int n = sql::exec(QStringLiteral("UPDATE customer_ledger SET sync_status = 'pending', updated_at = ? WHERE sno = ?"),
                                {TimeUtil::nowLocalIso(), sno});
        // No row has this sno; returning here also skips an upload that would have nothing new to
        // send.
        if (n == 0)
            return partyFailure(QStringLiteral("Error re-queueing customer ledger: no row with sno ") + QString::number(sno));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error re-queueing customer ledger: "), e)};
    }
    uploadPendingCustomerLedgersViaSocket();
    return {};
}
