#include "parties/SupplierLedgerController.h"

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
#include "parties/PartySync.h"
#include "parties/PartyWrites.h"
#include "sync/SyncUploader.h"


using PartyFields::cents;

SupplierLedgerController::SupplierLedgerController(QObject* parent)
    : Controller(parent)
    , m_sync(new EntitySync(syncConfig(), this))
{
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, [this](const QVariant& sno) {
        if (m_view.party() && PartyLedgerSql::holds(PartyLedgerSql::Side::Supplier, *m_view.party(), sno.toLongLong())) {
            m_rows.reset();
            emit ledgersChanged();
        }
    });
    PartySync::reportState(*m_sync, this, &SupplierLedgerController::syncStateChanged,
                           &SupplierLedgerController::syncFailed, m_lastSyncTime);
}

SupplierLedgerController::~SupplierLedgerController() = default;

void SupplierLedgerController::onInit()
{
    syncWithServer();
    uploadPendingSupplierLedgersViaSocket();
}

void SupplierLedgerController::reloadFromDatabase()
{
    keepReload(reloadShown());
}

Outcome SupplierLedgerController::addLedger(const SupplierLedger& ledger)
{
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
        sql::exec(QStringLiteral("INSERT INTO supplier_ledger (sno, ino, supplier_id, branchId, purchase, payment, "
                                 "return_amount, balance, payment_type, description, date, time, server_id, is_deleted, "
                                 "sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {row.sno, Fields::bind(row.ino), Fields::bind(row.supplier_id), Fields::bind(row.branchId), cents(row.purchase),
                   cents(row.payment), cents(row.return_amount), cents(row.balance), row.payment_type, row.description,
                   row.date, row.time, Fields::bind(row.server_id), row.is_deleted, row.updated_at});
    } catch (const std::exception& e) {
        return partyFailure(QStringLiteral("Error adding supplier ledger: ") + sql::describe(e));
    }
    afterWrite(row.supplier_id);
    return {};
}

void SupplierLedgerController::afterWrite(const std::optional<qint64>& supplierId)
{
    if (supplierId && m_view.shows(*supplierId)) {
        Booking::afterSettle(guarded(this, [this] { keepReload(reloadShown()); }), QStringLiteral("supplier ledger reload"));
    }
    uploadPendingSupplierLedgersViaSocket();
}

Outcome SupplierLedgerController::fetchLedgerBySuppler(qint64 supplierId)
{
    m_loading = true;
    emit ledgersChanged(); // the page shows its progress ring in place of the history
    m_view.show(supplierId);
    m_rows.reset();
    m_loading = false;
    emit ledgersChanged();
    return {};
}

const QList<SupplierLedger>& SupplierLedgerController::ledgerList() const
{
    if (!m_rows)
        m_rows = m_view.party() ? PartyLedgerSql::partyRows(PartyLedgerSql::Side::Supplier, *m_view.party(), &SupplierLedger::fromMap)
                                : QList<SupplierLedger>();
    return *m_rows;
}

Outcome SupplierLedgerController::reloadShown()
{
    if (const auto shown = m_view.party())
        return fetchLedgerBySuppler(*shown);
    return {};
}

bool SupplierLedgerController::passesDates(const SupplierLedger& row, const Bound& from, const Bound& to)
{
    using PartyLedgerSql::Side;
    return PartyLedgerSql::passes(Side::Supplier, row.date, PartyLedgerSql::firstDay(Side::Supplier, from),
                                  PartyLedgerSql::lastDay(Side::Supplier, to));
}

void SupplierLedgerController::applyDateFilters(const Bound& from, const Bound& to)
{
    m_view.setBounds(from, to);
    emit ledgersChanged();
}

void SupplierLedgerController::clearDateFilters()
{
    applyDateFilters(std::nullopt, std::nullopt);
}

Outcome SupplierLedgerController::deleteLedger(qint64 sno, qint64 supplierId)
{
    Outcome deleted = PartyWrites::softDelete(QStringLiteral("supplier_ledger"), QStringLiteral("sno"), sno,
                                              QStringLiteral("supplier ledger"));
    if (deleted)
        afterWrite(supplierId);
    return deleted;
}

// ---- sync ----------------------------------------------------------------

void SupplierLedgerController::syncWithServer(Done done)
{
    m_sync->run(std::move(done));
}

void SupplierLedgerController::downloadSupplierLedgersFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void SupplierLedgerController::uploadPendingSupplierLedgersViaSocket()
{
    m_sync->upload();
}

bool SupplierLedgerController::markSupplierLedgerAsSynced(qint64 sno)
{
    return m_sync->uploader()->markSynced(sno);
}

EntitySync::Config SupplierLedgerController::syncConfig()
{
    EntitySync::Config c;
    c.name = QStringLiteral("supplier ledgers");
    c.cycle = EntitySync::Cycle::PullOnly; // the start hook uploads on its own
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.reload = [this] { return reloadShown(); };
    return c;
}

UploadPlan SupplierLedgerController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("supplier ledger");
    p.namespaceWord = QStringLiteral("supplierLedgers");
    p.event = QStringLiteral("syncSupplierLedger");
    p.wrapperKey = QStringLiteral("ledger");
    p.table = QStringLiteral("supplier_ledger");
    p.keyColumn = QStringLiteral("sno");
    p.toPayload = [](const sql::Row& row) { return PartyFields::orderedJson(SupplierLedger::fromMap(row).uploadPairs()); };
    return p;
}

DownloadPlan SupplierLedgerController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("supplier ledgers");
    d.path = QStringLiteral("/supplier-ledger/by-branchId/");
    return d;
}

MergePlan SupplierLedgerController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("supplier ledger");
    m.table = QStringLiteral("supplier_ledger");
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.keepOnUpdate = Columns::keptOnUpdate(PartyColumns::supplierLedger());
    m.toRow = [](const QJsonObject& e) { return Columns::merged(PartyColumns::supplierLedger(), e, &SupplierLedger::fromMap); };
    return m;
}
