#include "parties/CustomerLedgerController.h"

#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/RowView.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "parties/PartyColumns.h"
#include "parties/PartyFailure.h"
#include "parties/PartyWrites.h"
#include "sync/SyncUploader.h"


using PartyFields::cents;

CustomerLedgerController::CustomerLedgerController(QObject* parent)
    : Controller(parent)
    , m_sync(new EntitySync(syncConfig(), this))
{
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, [this](const QVariant& sno) {
        if (m_view.party() && PartyLedgerSql::holds(PartyLedgerSql::Side::Customer, *m_view.party(), sno.toLongLong())) {
            m_rows.reset();
            emit ledgersChanged();
        }
    });
    connect(m_sync, &EntitySync::runningChanged, this, &CustomerLedgerController::syncingChanged);
}

CustomerLedgerController::~CustomerLedgerController() = default;

void CustomerLedgerController::reloadFromDatabase()
{
    keepReload(reloadShown());
}

Outcome CustomerLedgerController::addLedger(const CustomerLedgerModel& model)
{
    CustomerLedgerModel row = model;
    if (row.sno == 0)
        row.sno = UniqueIdGenerator::generate();
    if (!row.server_id || row.server_id->isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (!row.branchId || *row.branchId == 0)
        row.branchId = Session::instance().branchId();
    try {
        sql::exec(QStringLiteral("INSERT INTO customer_ledger (sno, ino, customer_id, sales, payment, return_amount, "
                                 "balance, payment_type, description, date, time, server_id, branchId) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.sno, row.ino.value_or(0), row.customer_id, cents(row.sales), cents(row.payment),
                   cents(row.return_amount), cents(row.balance), row.payment_type, row.description, row.date, row.time,
                   Fields::bind(row.server_id), Fields::bind(row.branchId)});
    } catch (const std::exception& e) {
        return partyFailure(QStringLiteral("Error adding customer ledger: ") + sql::describe(e));
    }
    afterWrite(row.customer_id);
    return {};
}

void CustomerLedgerController::afterWrite(qint64 customerId)
{
    if (m_view.shows(customerId)) {
        Booking::afterSettle(guarded(this, [this] { keepReload(reloadShown()); }), QStringLiteral("customer ledger reload"));
    }
    uploadPendingCustomerLedgersViaSocket();
}

Outcome CustomerLedgerController::fetchLedgerByCustomer(qint64 customerId)
{
    m_loading = true;
    m_view.show(customerId);
    m_rows.reset();
    m_loading = false;
    emit ledgersChanged();
    return {};
}

const QList<CustomerLedgerModel>& CustomerLedgerController::ledgerList() const
{
    if (!m_rows)
        m_rows = m_view.party() ? PartyLedgerSql::partyRows(PartyLedgerSql::Side::Customer, *m_view.party(), &CustomerLedgerModel::fromMap)
                                : QList<CustomerLedgerModel>();
    return *m_rows;
}

Outcome CustomerLedgerController::reloadShown()
{
    if (const auto shown = m_view.party())
        return fetchLedgerByCustomer(*shown);
    return {};
}

bool CustomerLedgerController::passesDates(const CustomerLedgerModel& row, const Bound& from, const Bound& to)
{
    using PartyLedgerSql::Side;
    return PartyLedgerSql::passes(Side::Customer, row.date, PartyLedgerSql::firstDay(Side::Customer, from),
                                  PartyLedgerSql::lastDay(Side::Customer, to));
}

void CustomerLedgerController::applyDateFilters(const Bound& from, const Bound& to)
{
    m_view.setBounds(from, to);
    emit ledgersChanged();
}

void CustomerLedgerController::clearDateFilters()
{
    applyDateFilters(std::nullopt, std::nullopt);
}

Outcome CustomerLedgerController::deleteLedger(qint64 sno, qint64 customerId)
{
    Outcome deleted = PartyWrites::softDelete(QStringLiteral("customer_ledger"), QStringLiteral("sno"), sno,
                                              QStringLiteral("customer ledger"));
    if (deleted)
        afterWrite(customerId);
    return deleted;
}

Outcome CustomerLedgerController::updatestatus(qint64 sno)
{
    try {
        const int n = sql::exec(QStringLiteral("UPDATE customer_ledger SET sync_status = 'pending', updated_at = ? WHERE sno = ?"),
                                {TimeUtil::nowLocalIso(), sno});
        if (n == 0)
            return partyFailure(QStringLiteral("Error re-queueing customer ledger: no row with sno ") + QString::number(sno));
    } catch (const std::exception& e) {
        return partyFailure(QStringLiteral("Error re-queueing customer ledger: ") + sql::describe(e));
    }
    uploadPendingCustomerLedgersViaSocket();
    return {};
}

// ---- sync ----------------------------------------------------------------

void CustomerLedgerController::syncCustomerLedgersWithServer(Done done)
{
    m_sync->run(std::move(done));
}

void CustomerLedgerController::downloadCustomerLedgersFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void CustomerLedgerController::uploadPendingCustomerLedgersViaSocket()
{
    m_sync->upload();
}

bool CustomerLedgerController::markCustomerLedgerAsSynced(qint64 sno)
{
    return m_sync->uploader()->markSynced(sno);
}

EntitySync::Config CustomerLedgerController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("customer ledgers");
    c.cycle = EntitySync::Cycle::PullOnly; // the customers' start hook uploads on its own
    c.showsState = false;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.reload = [this] { return reloadShown(); };
    return c;
}

UploadPlan CustomerLedgerController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("customer ledger");
    p.namespaceWord = QStringLiteral("customerLedger");
    p.event = QStringLiteral("syncCustomerLedger");
    p.wrapperKey = QStringLiteral("ledger");
    p.table = QStringLiteral("customer_ledger");
    p.keyColumn = QStringLiteral("sno");
    p.toPayload = [](const sql::Row& row) { return PartyFields::orderedJson(CustomerLedgerModel::fromMap(row).uploadPairs()); };
    return p;
}

DownloadPlan CustomerLedgerController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("customer ledgers");
    d.path = QStringLiteral("/customer-ledger/all-customer-ledger"); // every branch's rows
    d.appendBranch = false;
    return d;
}

MergePlan CustomerLedgerController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("customer ledger");
    m.table = QStringLiteral("customer_ledger");
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.keepOnUpdate = Columns::keptOnUpdate(PartyColumns::customerLedger());
    m.toRow = [](const QJsonObject& e) { return Columns::merged(PartyColumns::customerLedger(), e, &CustomerLedgerModel::fromMap); };
    return m;
}
