/*
 * Writes, looks up and syncs the rows of the suppliers table without holding a list of them. A
 * successful write goes through afterWrite, which drops the cached total, has suppliersChanged
 * sent once the booking settles, and starts an upload. A balance move differs: it keeps the total
 * and queues its delta to be added after COMMIT. The sync gets its plans from syncConfig and calls
 * reloadShown as its reload hook.
 */
#include "parties/SupplierController.h"

#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/PartyColumns.h"
#include "parties/PartyFailure.h"
#include "parties/PartyFields.h"
#include "parties/PartySync.h"
#include "parties/PartyWrites.h"
#include "sync/SyncUploader.h"


SupplierController::SupplierController(QObject* parent)
    : SyncedController(parent)
{
    // Comes first, as the connections below go through sync().
    startSync(syncConfig());
    connect(sync().uploader(), &SyncUploader::rowMarked, this, &SupplierController::suppliersChanged);
    // reportState keeps a reference to m_lastSyncTime; its connections have this controller as
    // their context, so they end with it.
    PartySync::reportState(sync(), this, &SupplierController::syncStateChanged, &SupplierController::syncFailed,
                           m_lastSyncTime);
}

SupplierController::~SupplierController() = default;

void SupplierController::onInit()
{
    syncWithServer();
    uploadPendingSuppliersViaSocket();
}

void SupplierController::reloadFromDatabase()
{
    keepReload(reloadShown());
}

Outcome SupplierController::reloadShown()
{
    // Dropped before the signal, so a screen that asks for owedInAll() in its handler gets a fresh
    // sum.
    m_owed.forget();
    emit suppliersChanged();
    return {};
}

ListQuery SupplierController::listQuery()
{
    return PartySearch::listQuery(QStringLiteral("suppliers"), QString());
}

QList<SupplierModel> SupplierController::searchSuppliers(const QString& text, int limit) const
{
    QList<SupplierModel> out;
    for (const sql::Row& r : PartySearch::rows(QStringLiteral("suppliers"), text, limit, false))
        out.append(SupplierModel::fromMap(r));
    return out;
}

void SupplierController::afterWrite(bool totalMoved)
{
    // Adds, edits and deletions do not work out by how much they change the sum, so the next
    // value() reads it from SQL again. After a balance move the queued delta does that work.
    if (!totalMoved)
        m_owed.forget();
    Booking::afterSettle(guarded(this, [this] { emit suppliersChanged(); }), QStringLiteral("suppliers reload"));
    uploadPendingSuppliersViaSocket();
}

namespace {
// What the documents have room for; the forms check the same.
Outcome withinBounds(const SupplierModel& p)
{
    return PartyFields::withinBounds(p.name, p.phone.value_or(QString()), p.address.value_or(QString()));
}
} // namespace

Outcome SupplierController::addSupplier(const SupplierModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    // The gaps are filled in a copy: the caller's model keeps its id of 0, and the new id is not
    // handed back.
    SupplierModel s = model;
    if (s.id == 0)
        s.id = UniqueIdGenerator::generate();
    // An empty server_id counts as none, just as branch 0 does below.
    if (!s.server_id || s.server_id->isEmpty())
        s.server_id = ServerIdGenerator::generate();
    if (!s.branchId || *s.branchId == 0)
        s.branchId = Session::instance().branchId();
    try {
        // The row is stored as pending whatever sync_status the model carries. Its is_deleted and
        // updated_at are kept when set, else they become 0 and the present time.
        sql::exec(QStringLiteral("INSERT INTO suppliers (id, server_id, branchId, name, phone, address, balance, "
                                 "is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {s.id, Fields::bind(s.server_id), Fields::bind(s.branchId), s.name, Fields::bind(s.phone), Fields::bind(s.address),
                   PartyFields::cents(s.balance), s.is_deleted.value_or(0), s.updated_at.value_or(TimeUtil::nowLocalIso())});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error adding supplier: "), e)};
    }
    afterWrite();
    return {};
}

Outcome SupplierController::updateSupplier(const SupplierModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    try {
        // The balance is set to the model's value, not moved as in changeBalance. server_id and
        // branchId stay as stored.
        const int n = sql::exec(QStringLiteral("UPDATE suppliers SET name = ?, phone = ?, address = ?, balance = ?, "
                                               "sync_status = 'pending', updated_at = ? WHERE id = ? AND is_deleted = 0"),
                                {model.name, Fields::bind(model.phone), Fields::bind(model.address), PartyFields::cents(model.balance),
                                 TimeUtil::nowLocalIso(), model.id});
        if (n == 0)
            return partyFailure(QStringLiteral("Error updating supplier: no live supplier with id ")
                                + QString::number(model.id));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating supplier: "), e)};
    }
    afterWrite();
    return {};
}

std::optional<SupplierModel> SupplierController::fetchSupplierById(qint64 id) const
{
    try {
        // Should several live rows share the id, the one with the lowest rowid is taken.
        const sql::Row r = sql::queryOne(
            QStringLiteral("SELECT * FROM suppliers WHERE id = ? AND is_deleted = 0 ORDER BY rowid LIMIT 1"), {id});
        if (!r.isEmpty())
            return SupplierModel::fromMap(r);
    } catch (const std::exception& e) {
        // A failed read also ends in nullopt, so the caller cannot tell it from a supplier that is
        // missing or deleted.
        partyFailure(QStringLiteral("Error fetching supplier by ID: ") + sql::describe(e));
    }
    return std::nullopt;
}

Outcome SupplierController::deleteSupplier(qint64 id)
{
    Outcome deleted = PartyWrites::softDelete(QStringLiteral("suppliers"), QStringLiteral("id"), id, QStringLiteral("supplier"));
    if (deleted)
        afterWrite();
    return deleted;
}

Result<double> SupplierController::changeBalance(qint64 id, double delta)
{
    Result<double> after = PartyWrites::moveBalance(QStringLiteral("suppliers"), id, delta, QStringLiteral("supplier"));
    if (after) {
        // With a cached total of 900 and a delta of -150 the total is 750 after COMMIT. With no
        // total cached the move does nothing, as the next sum reads the stored balances anyway.
        m_owed.moveAfterCommit(Money::fromDouble(delta));
        afterWrite(true);
    }
    return after;
}

// ---- sync ----------------------------------------------------------------

void SupplierController::uploadPendingSuppliersViaSocket()
{
    sync().upload();
}

EntitySync::Config SupplierController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("Suppliers");
    c.cycle = EntitySync::Cycle::PullOnly; // the start hook uploads on its own
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.reload = [this] { return reloadShown(); };
    return c;
}
