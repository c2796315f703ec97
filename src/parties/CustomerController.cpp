/*
 * Writes, looks up and syncs the rows of the customers table without holding a customer in memory.
 * A write that succeeds ends in afterWrite, which drops the cached total where needed, signals the
 * screens and starts an upload; one that fails returns its failure before that step. The sync
 * follows the config built here: pending rows go up first, then the download reaches
 * storeDownload, and reloadShown makes the screens read again. These paths share the cached total
 * m_owed, so a path that changes balances must either forget it or move it.
 */
#include "parties/CustomerController.h"

#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/CustomerLedgerController.h"
#include "parties/PartyColumns.h"
#include "parties/PartyFailure.h"
#include "parties/PartyFields.h"
#include "parties/PartyWrites.h"
#include "sync/SyncUploader.h"


CustomerController::CustomerController(QObject* parent)
    : SyncedController(parent)
{
    // This comes first because the connections below already use sync().
    startSync(syncConfig());
    // The result is dropped: the call is made so that the ledger controller exists once this one
    // does.
    Registry::find<CustomerLedgerController>();
    // A row mark changes no balance, so the signal is passed on directly and the cached total
    // stays.
    connect(sync().uploader(), &SyncUploader::rowMarked, this, &CustomerController::customersChanged);
    connect(&sync(), &EntitySync::runningChanged, this, &CustomerController::syncingChanged);
}

CustomerController::~CustomerController() = default;

void CustomerController::onInit()
{
    // Nothing is awaited, so the order here fixes which request starts first, not which one
    // finishes first.
    auto* ledger = Registry::find<CustomerLedgerController>();
    ledger->syncCustomerLedgersWithServer();
    ledger->uploadPendingCustomerLedgersViaSocket();
    syncCustomers();
}

void CustomerController::reloadFromDatabase()
{
    keepReload(reloadShown());
}

Outcome CustomerController::reloadShown()
{
    // Forgotten before the signal: a slot that reads owedInAll() while the signal runs would
    // otherwise get the old sum.
    m_owed.forget();
    emit customersChanged();
    return {};
}

QList<CustomerModel> CustomerController::searchCustomers(const QString& text, int limit) const
{
    // Empty text does not count as digits. One character outside ASCII 0 to 9 clears the flag for
    // good: "0042" stays true, "42a" turns false, and so do digits of other scripts.
    bool digits = !text.isEmpty();
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    QList<CustomerModel> out;
    for (const sql::Row& r : PartySearch::rows(QStringLiteral("customers"), text, limit, digits))
        out.append(CustomerModel::fromMap(r));
    return out;
}

ListQuery CustomerController::listQuery()
{
    // A customer with neither a name nor a phone matches no search, not even an empty one.
    return PartySearch::listQuery(QStringLiteral("customers"), QStringLiteral("(name IS NOT NULL OR phone IS NOT NULL)"));
}

std::optional<CustomerModel> CustomerController::liveCustomer(qint64 id) const
{
    // A deleted customer, an unknown id and a failed read all give the caller the same empty
    // result.
    const std::optional<CustomerModel> found = fetchCustomerById(id);
    if (found && !found->is_deleted)
        return found;
    return std::nullopt;
}

void CustomerController::afterWrite(bool totalMoved)
{
    // changeBalance passes true because it has already moved the total by its delta. The other
    // writes don't know by how much the sum changed, so it is summed afresh when next asked for.
    if (!totalMoved)
        m_owed.forget();
    Booking::afterSettle(guarded(this, [this] { emit customersChanged(); }), QStringLiteral("customers reload"));
    uploadPendingCustomersViaSocket();
}

namespace {
// What the documents have room for; the forms check the same.
Outcome withinBounds(const CustomerModel& p)
{
    // A missing name, phone or address is measured as empty text.
    return PartyFields::withinBounds(p.name.value_or(QString()), p.phone.value_or(QString()),
                                     p.address.value_or(QString()));
}
} // namespace

Outcome CustomerController::addCustomer(const CustomerModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    // The gaps are filled in a copy, so the caller's model keeps its zero id and the generated one
    // is not handed back.
    CustomerModel c = model;
    if (c.id == 0)
        c.id = UniqueIdGenerator::generate();
    if (!c.server_id || c.server_id->isEmpty())
        c.server_id = ServerIdGenerator::generate();
    if (c.branchId == 0)
        c.branchId = Session::instance().branchId();
    if (c.updated_at.isEmpty())
        c.updated_at = TimeUtil::nowLocalIso();
    try {
        // The status is the literal 'pending', whatever sync_status the model carries, so a new
        // row is queued for upload.
        sql::exec(QStringLiteral("INSERT INTO customers (id, server_id, branchId, name, phone, address, balance, "
                                 "is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {c.id, Fields::bind(c.server_id), c.branchId, Fields::bind(c.name), Fields::bind(c.phone), Fields::bind(c.address),
                   PartyFields::cents(c.balance), c.is_deleted, c.updated_at});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error inserting customer: "), e)};
    }
    afterWrite();
    return {};
}

Outcome CustomerController::updateCustomer(const CustomerModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    try {
        // The balance is set, not moved: the model's amount replaces the stored one. The server_id
        // and the branch are left as they are.
        const int n = sql::exec(QStringLiteral("UPDATE customers SET name = ?, phone = ?, address = ?, balance = ?, "
                                               "sync_status = 'pending', updated_at = ? WHERE id = ? AND is_deleted = 0"),
                                {Fields::bind(model.name), Fields::bind(model.phone), Fields::bind(model.address),
                                 PartyFields::cents(model.balance), TimeUtil::nowLocalIso(), model.id});
        // No row matched, so the id is unknown or its customer is deleted; without this check the
        // caller would be told the edit was stored.
        if (n == 0)
            return partyFailure(QStringLiteral("Error updating customer: no live customer with id ")
                                + QString::number(model.id));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating customer: "), e)};
    }
    afterWrite();
    return {};
}

Outcome CustomerController::deleteCustomer(qint64 id)
{
    Outcome deleted = PartyWrites::softDelete(QStringLiteral("customers"), QStringLiteral("id"), id, QStringLiteral("customer"));
    // The deleted customer's balance leaves what is owed in all, so afterWrite is called in the
    // form that forgets the total.
    if (deleted)
        afterWrite();
    return deleted;
}

std::optional<CustomerModel> CustomerController::fetchCustomerById(qint64 id) const
{
    try {
        // Should several rows share an id, the one with the lowest rowid is picked, so repeated
        // reads agree.
        const sql::Row r = sql::queryOne(QStringLiteral("SELECT * FROM customers WHERE id = ? ORDER BY rowid LIMIT 1"), {id});
        if (!r.isEmpty())
            return CustomerModel::fromMap(r);
    } catch (const std::exception& e) {
        // The failure is reported here and its result dropped; the caller sees an empty optional,
        // as for an unknown id.
        partyFailure(QStringLiteral("Error fetching customer by ID: ") + sql::describe(e));
    }
    return std::nullopt;
}

Result<double> CustomerController::changeBalance(qint64 id, double delta)
{
    Result<double> after = PartyWrites::moveBalance(QStringLiteral("customers"), id, delta, QStringLiteral("customer"));
    if (after) {
        // The cached total follows by the same delta instead of being summed again: 100 owed in
        // all and a delta of -30 make 70.
        m_owed.moveAfterCommit(Money::fromDouble(delta));
        afterWrite(true);
    }
    return after;
}

// ---- sync ----------------------------------------------------------------

void CustomerController::syncCustomers(Done done)
{
    sync().run(std::move(done));
}

void CustomerController::uploadPendingCustomersViaSocket()
{
    sync().upload();
}

EntitySync::Config CustomerController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("customers");
    c.cycle = EntitySync::Cycle::UploadThenPull;
    c.showsState = false;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.store = &CustomerController::storeDownload;
    // The same reload serves the sync and reloadFromDatabase, so a finished download also drops
    // the cached total.
    c.reload = [this] { return reloadShown(); };
    return c;
}

Outcome CustomerController::storeDownload(const DownloadResult& r)
{
    // Data that is not an array reads as an empty list, which passes the loop below and goes to
    // the merge with no rows.
    const QJsonArray list = r.data.toArray();
    // The whole list is checked before the merge starts, so a bad last element also keeps the good
    // ones before it from being stored.
    for (const QJsonValue& v : list)
        if (!v.isObject())
            return partyFailure(QStringLiteral("Error processing downloaded customers: an element is not a map"));
    const MergeStats s = RowMerger::merge(mergePlan(), list);
    // The merge tells of a rollback in its statistics, so it has to be turned into a failure here.
    if (s.rolledBack)
        return Failure{QStringLiteral("Error processing downloaded customers: the merge was rolled back")};
    return {};
}
