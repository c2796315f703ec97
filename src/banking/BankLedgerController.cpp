#include "banking/BankLedgerController.h"
#include "banking/BankLedgerRows.h"

#include "banking/Cents.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "banking/MoneyDates.h"
#include "core/Fields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"

#include <algorithm>

using MoneyFailure::fail;

namespace {

bool newerFirst(const BankLedgerModel& a, const BankLedgerModel& b)
{
    return a.orderKey() > b.orderKey();
}

} // namespace

BankLedgerController::BankLedgerController(QObject* parent)
    : Controller(parent)
{
    m_sync = new EntitySync(syncConfig(), this);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &BankLedgerController::onRowMarked);
    connect(m_sync, &EntitySync::finished, this, [this](const Outcome& o) {
        if (!o.ok())
            emit syncFailed(QStringLiteral("Sync failed: ") + o.error());
    });
}

BankLedgerController::~BankLedgerController() = default;

void BankLedgerController::onInit()
{
    syncBankLedgersWithServer();
}

Outcome BankLedgerController::addLedger(const BankLedgerModel& model)
{
    BankLedgerModel row = model;
    const auto amount = Cents::rounded(model.amount);
    const auto balance = Cents::rounded(model.balance);
    if (!amount || !balance)
        return fail(QStringLiteral("Error adding ledger: an amount is not a number"));
    if (!row.bank_account_id)
        return fail(QStringLiteral("Error adding ledger: no bank account"));
    row.amount = *amount;
    row.balance = *balance;
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (!row.server_id || row.server_id->isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    row.sync_status = QStringLiteral("pending");
    row.updated_at = TimeUtil::nowUtcIso();
    try {
        sql::exec(QStringLiteral("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, "
                                 "amount, balance, description, transaction_date, transaction_time, is_deleted, "
                                 "sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {row.id, Fields::bind(row.server_id), row.branchId, Fields::bind(row.bank_account_id),
                   row.transaction_type, row.amount, row.balance, row.description, row.transaction_date,
                   row.transaction_time, row.is_deleted, row.updated_at});
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error adding ledger: ") + sql::describe(e));
    }
    row.transaction_type = row.transaction_type.toLower(); // as it reads back
    QPointer<BankLedgerController> self(this);
    Booking::afterCommit([self, row] {
        if (!self || self->m_account != row.bank_account_id || row.is_deleted != 0)
            return;
        self->m_ledgers.insert(std::lower_bound(self->m_ledgers.begin(), self->m_ledgers.end(), row, newerFirst), row);
        if (self->passesDates(row))
            self->m_filtered.insert(std::lower_bound(self->m_filtered.begin(), self->m_filtered.end(), row, newerFirst), row);
        emit self->ledgersChanged();
    });
    uploadPendingBanksViaSocket();
    return {};
}

Outcome BankLedgerController::fetchLedgerByBankId(qint64 bankId)
{
    m_loading = true;
    Outcome ok;
    try {
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("SELECT * FROM bank_ledger WHERE bank_account_id = ? AND is_deleted = 0"), {bankId});
        QList<std::pair<QString, BankLedgerModel>> keyed;
        keyed.reserve(rows.size());
        for (const sql::Row& r : rows) {
            BankLedgerModel m = BankLedgerModel::fromJson(r);
            keyed.append({m.orderKey(), std::move(m)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QList<BankLedgerModel> list;
        list.reserve(keyed.size());
        for (auto& k : keyed)
            list.append(std::move(k.second));
        m_ledgers = std::move(list);
        m_account = bankId;
        m_loading = false;
        applyDateFilters(m_from, m_to);
    } catch (const std::exception& e) {
        ok = fail(QStringLiteral("Error fetching ledger: ") + sql::describe(e));
    }
    m_loading = false;
    return ok;
}

void BankLedgerController::applyPushedLedger(const BankLedgerModel& stored)
{
    bool changed = false;
    for (QList<BankLedgerModel>* list : {&m_ledgers, &m_filtered})
        changed |= list->removeIf([&](const BankLedgerModel& r) { return r.id == stored.id; }) > 0;
    if (m_account && m_account == stored.bank_account_id && stored.is_deleted == 0) {
        m_ledgers.insert(std::lower_bound(m_ledgers.begin(), m_ledgers.end(), stored, newerFirst), stored);
        if (passesDates(stored))
            m_filtered.insert(std::lower_bound(m_filtered.begin(), m_filtered.end(), stored, newerFirst), stored);
        changed = true;
    }
    if (changed)
        emit ledgersChanged();
}

bool BankLedgerController::passesDates(const BankLedgerModel& row) const
{
    return BankLedgerRows{m_account.value_or(0), m_from, m_to}.passes(row);
}

void BankLedgerController::applyDateFilters(const std::optional<QDate>& from, const std::optional<QDate>& to)
{
    m_from = from;
    m_to = to;
    QList<BankLedgerModel> out;
    for (const BankLedgerModel& r : std::as_const(m_ledgers)) {
        if (passesDates(r))
            out.append(r);
    }
    m_filtered = std::move(out);
    emit ledgersChanged();
}

void BankLedgerController::clearDateFilters()
{
    applyDateFilters(std::nullopt, std::nullopt);
}

Outcome BankLedgerController::deleteLedger(qint64 id)
{
    try {
        const int n = sql::exec(QStringLiteral("UPDATE bank_ledger SET is_deleted = 1, sync_status = 'pending', "
                                               "updated_at = ? WHERE id = ? AND is_deleted = 0"),
                                {TimeUtil::nowUtcIso(), id});
        if (n == 0)
            return fail(QStringLiteral("Error deleting ledger: no live row with id ") + QString::number(id));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error deleting ledger: ") + sql::describe(e));
    }
    QPointer<BankLedgerController> self(this);
    Booking::afterSettle([self] {
        if (self)
            self->reloadShown();
    });
    uploadPendingBanksViaSocket();
    return {};
}

void BankLedgerController::reloadShown()
{
    if (m_account)
        (void)fetchLedgerByBankId(*m_account);
}

void BankLedgerController::onRowMarked(const QVariant& id)
{
    const qint64 key = id.toLongLong();
    bool shown = false;
    for (QList<BankLedgerModel>* list : {&m_ledgers, &m_filtered}) {
        for (BankLedgerModel& r : *list) {
            if (r.id == key) {
                r.sync_status = QStringLiteral("synced");
                shown = true;
            }
        }
    }
    if (shown)
        emit ledgersChanged();
}

// ---- sync ----------------------------------------------------------------

void BankLedgerController::syncBankLedgersWithServer(Done done)
{
    m_sync->run(EntitySync::answering(std::move(done)));
}

void BankLedgerController::uploadPendingBanksViaSocket()
{
    m_sync->upload();
}

EntitySync::Config BankLedgerController::syncConfig()
{
    EntitySync::Config c = EntitySync::pullOnly(QStringLiteral("bank ledgers"), uploadPlan(), downloadPlan(), mergePlan());
    // The account a screen asked for stays shown.
    c.reload = [this]() -> Outcome {
        reloadShown();
        return {};
    };
    return c;
}

UploadPlan BankLedgerController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("bank ledger");
    p.namespaceWord = QStringLiteral("bankLedgers");
    p.event = QStringLiteral("syncBankLedger");
    p.wrapperKey = QStringLiteral("ledger");
    p.replyTimeoutMs = 10000;
    p.table = QStringLiteral("bank_ledger");
    p.toPayload = [](const sql::Row& row) { return BankLedgerModel::fromJson(row).toUploadPayload(); };
    return p;
}

DownloadPlan BankLedgerController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("bank ledgers");
    d.path = QStringLiteral("/bank-ledger/bankLedger-by-branch/");
    return d;
}

MergePlan BankLedgerController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("bank ledger");
    m.table = QStringLiteral("bank_ledger");
    m.rule = MergePlan::Rule::ChangedOrNewer;
    m.onDeleted = MergePlan::Deleted::StoreFlag;
    m.matchOneRow = true;
    m.preferColumn = QStringLiteral("id");
    m.keepOnUpdate = {QStringLiteral("id"), QStringLiteral("branchId")};
    m.compareColumns = {QStringLiteral("bank_account_id"), QStringLiteral("transaction_type"), QStringLiteral("amount"),
                        QStringLiteral("balance"), QStringLiteral("description"), QStringLiteral("transaction_date"),
                        QStringLiteral("transaction_time"), QStringLiteral("is_deleted")};
    m.compareIgnoringCase = {QStringLiteral("transaction_type")};
    m.toRow = [](const QJsonObject& e) {
        const QVariantMap map = MoneyFields::fromJson(e);
        const BankLedgerModel l = BankLedgerModel::fromJson(map);
        sql::Row r;
        r.insert(QStringLiteral("id"), l.id);
        r.insert(QStringLiteral("branchId"), l.branchId ? l.branchId : Session::instance().branchId());
        r.insert(QStringLiteral("bank_account_id"), l.bank_account_id.value_or(0));
        r.insert(QStringLiteral("transaction_type"), l.transaction_type);
        r.insert(QStringLiteral("amount"), MoneyFields::serverAmount(map, "amount"));
        r.insert(QStringLiteral("balance"), MoneyFields::serverAmount(map, "balance"));
        r.insert(QStringLiteral("description"), l.description);
        r.insert(QStringLiteral("transaction_date"), l.transaction_date);
        r.insert(QStringLiteral("transaction_time"), l.transaction_time);
        r.insert(QStringLiteral("is_deleted"), l.is_deleted);
        r.insert(QStringLiteral("updated_at"), MoneyFields::text(map, "updated_at", QString()));
        return r;
    };
    return m;
}
