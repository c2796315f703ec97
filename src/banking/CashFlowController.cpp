#include "banking/CashFlowController.h"

#include "banking/CashBookRows.h"
#include "banking/Cents.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"

#include <algorithm>

using MoneyFailure::fail;

CashFlowController::CashFlowController(QObject* parent)
    : Controller(parent)
{
    m_sync = new EntitySync(syncConfig(), this);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &CashFlowController::onRowMarked);
}

CashFlowController::~CashFlowController() = default;

CashFlowController* CashFlowController::to()
{
    return Registry::find<CashFlowController>();
}

void CashFlowController::onInit()
{
    (void)fetchCashFlows();
    syncWithServer();
}

void CashFlowController::reloadFromDatabase()
{
    (void)fetchCashFlows();
}

// ---- filter state ----------------------------------------------------------

void CashFlowController::setSearchText(const QString& text)
{
    m_searchText = text;
    emit filtersChanged();
    filterCashFlows();
}

void CashFlowController::setSelectedTimeFilter(const QString& period)
{
    m_timeFilter = period;
    emit filtersChanged();
    filterCashFlows();
}

void CashFlowController::setStartDate(const std::optional<QDateTime>& at)
{
    m_start = at;
    emit filtersChanged();
    filterCashFlows();
}

void CashFlowController::setEndDate(const std::optional<QDateTime>& at)
{
    m_end = at;
    emit filtersChanged();
    filterCashFlows();
}

void CashFlowController::resetFilters()
{
    m_searchText.clear();
    m_timeFilter = QStringLiteral("All");
    m_start.reset();
    m_end.reset();
    emit filtersChanged();
    filterCashFlows();
}

// ---- rows --------------------------------------------------------------------

Outcome CashFlowController::addCashFlow(const CashFlowModel& model)
{
    CashFlowModel row = model;
    const auto balance = Cents::rounded(model.cash_in_hand);
    const auto in = Cents::rounded(model.cash_in);
    const auto out = Cents::rounded(model.cash_out);
    if (!balance || !in || !out)
        return fail(QStringLiteral("Error adding cash flow: an amount is not a number"));
    row.cash_in_hand = *balance;
    row.cash_in = *in;
    row.cash_out = *out;
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (row.server_id.isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    if (row.updated_at.isEmpty())
        row.updated_at = TimeUtil::nowUtcIso();
    row.sync_status = QStringLiteral("pending");
    try {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, "
                                 "cash_out, date, time, updated_at, sync_status, is_deleted) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {row.id, row.server_id, row.branchId, row.cash_in_hand, row.description, row.cash_in, row.cash_out,
                   row.date, row.time, row.updated_at, row.is_deleted});
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error adding cash flow: ") + sql::describe(e));
    }
    QPointer<CashFlowController> self(this);
    Booking::afterCommit([self, row] {
        if (self && row.is_deleted == 0)
            self->insertLoaded(row);
    });
    // The balances once per booking, after all of its rows are in (a purchase
    // adds one per line).
    Booking::afterSettle(
        [self] {
            if (!self)
                return;
            self->calculateBalances();
            emit self->cashFlowsChanged();
        },
        QStringLiteral("cash_flow balances"));
    uploadPendingCashFlowsViaSocket();
    dlog(QStringLiteral("Cash flow inserted successfully: ") + QString::number(row.id));
    return {};
}

// Puts one stored row into the lists at its place, without reloading the table;
// the balances follow once the booking has settled.
void CashFlowController::insertLoaded(const CashFlowModel& row)
{
    // The row's key once; a new row is the newest and usually belongs on top.
    const QString key = row.orderKey();
    const auto place = [&key](QList<CashFlowModel>& list) {
        if (list.isEmpty() || list.first().orderKey() <= key)
            return list.begin();
        return std::lower_bound(list.begin(), list.end(), key,
                                [](const CashFlowModel& e, const QString& k) { return e.orderKey() > k; });
    };
    m_cashFlows.insert(place(m_cashFlows), row);
    if (passesFilter(row))
        m_filtered.insert(place(m_filtered), row);
}

Outcome CashFlowController::fetchCashFlows()
{
    m_loading = true;
    emit loadingChanged();
    Outcome ok;
    try {
        const QList<sql::Row> rows = sql::query(QStringLiteral("SELECT * FROM cash_flow WHERE is_deleted = 0"));
        QList<std::pair<QString, CashFlowModel>> keyed;
        keyed.reserve(rows.size());
        for (const sql::Row& r : rows) {
            CashFlowModel m = CashFlowModel::fromJson(r);
            keyed.append({m.orderKey(), std::move(m)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QList<CashFlowModel> list;
        list.reserve(keyed.size());
        for (auto& k : keyed)
            list.append(std::move(k.second));
        m_cashFlows = std::move(list);
        calculateBalances();
        filterCashFlows();
    } catch (const std::exception& e) {
        ok = fail(QStringLiteral("Error fetching cash flows: ") + sql::describe(e));
    }
    m_loading = false;
    emit loadingChanged();
    if (!ok)
        emit loadFailed();
    return ok;
}

Outcome CashFlowController::softDeleteCashFlow(qint64 id)
{
    try {
        sql::exec(QStringLiteral("UPDATE cash_flow SET is_deleted = 1, sync_status = 'pending', updated_at = ? "
                                 "WHERE id = ?"),
                  {TimeUtil::nowUtcIso(), id});
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error deleting cash flow: ") + sql::describe(e));
    }
    const auto sameId = [id](const CashFlowModel& r) { return r.id == id; };
    m_cashFlows.removeIf(sameId);
    m_filtered.removeIf(sameId);
    calculateBalances();
    emit cashFlowsChanged();
    uploadPendingCashFlowsViaSocket();
    return {};
}

bool CashFlowController::passesFilter(const CashFlowModel& row) const
{
    return CashBookFilter{m_searchText, m_start, m_end}.passes(row);
}

void CashFlowController::filterCashFlows()
{
    QList<CashFlowModel> out;
    for (const CashFlowModel& r : std::as_const(m_cashFlows)) {
        if (passesFilter(r))
            out.append(r);
    }
    m_filtered = std::move(out);
    emit cashFlowsChanged();
}

void CashFlowController::calculateBalances()
{
    const QDate today = QDate::currentDate();
    const QDate yesterday = QDateTime::currentDateTime().addSecs(-86400).date();
    // The list is newest first: nothing older than both periods can count.
    const QDate oldest = std::min(yesterday, QDate(today.year(), 1, 1));
    std::optional<double> t, y, m, yr;
    for (const CashFlowModel& r : std::as_const(m_cashFlows)) {
        const QDate d = r.parsedDate();
        if (!d.isValid())
            continue;
        if (d < oldest)
            break;
        if (!t && d == today)
            t = r.cash_in_hand;
        if (!y && d == yesterday)
            y = r.cash_in_hand;
        if (!m && d.year() == today.year() && d.month() == today.month())
            m = r.cash_in_hand;
        if (!yr && d.year() == today.year())
            yr = r.cash_in_hand;
        if (t && y && m && yr)
            break;
    }
    m_balances = {{QStringLiteral("today"), t.value_or(0.0)},
                  {QStringLiteral("yesterday"), y.value_or(0.0)},
                  {QStringLiteral("monthly"), m.value_or(0.0)},
                  {QStringLiteral("yearly"), yr.value_or(0.0)}};
}

double CashFlowController::totalCashIn() const
{
    qint64 cents = 0;
    for (const CashFlowModel& r : m_filtered)
        cents += Cents::of(r.cash_in).value_or(0);
    return Cents::toAmount(cents);
}

double CashFlowController::totalCashOut() const
{
    qint64 cents = 0;
    for (const CashFlowModel& r : m_filtered)
        cents += Cents::of(r.cash_out).value_or(0);
    return Cents::toAmount(cents);
}

double CashFlowController::netCashFlow() const
{
    return Cents::rounded(totalCashIn() - totalCashOut()).value_or(0.0);
}

void CashFlowController::onRowMarked(const QVariant& id)
{
    const qint64 key = id.toLongLong();
    for (QList<CashFlowModel>* list : {&m_cashFlows, &m_filtered}) {
        for (CashFlowModel& r : *list) {
            if (r.id == key)
                r.sync_status = QStringLiteral("synced");
        }
    }
    emit cashFlowsChanged();
}

// ---- sync ----------------------------------------------------------------

void CashFlowController::syncWithServer(Done done)
{
    m_sync->run(EntitySync::answering(std::move(done)));
}

void CashFlowController::downloadCashFlowsFromServer(Done done)
{
    m_sync->pull(EntitySync::answering(std::move(done)));
}

void CashFlowController::uploadPendingCashFlowsViaSocket()
{
    m_sync->upload();
}

EntitySync::Config CashFlowController::syncConfig()
{
    EntitySync::Config c = EntitySync::pullOnly(QStringLiteral("cash flows"), uploadPlan(), downloadPlan(), mergePlan());
    c.reload = [this] { return fetchCashFlows(); };
    return c;
}

UploadPlan CashFlowController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("cash flow");
    p.namespaceWord = QStringLiteral("cashflow");
    p.event = QStringLiteral("syncCashFlow");
    p.wrapperKey = QStringLiteral("cash_flow");
    p.replyTimeoutMs = 15000;
    p.table = QStringLiteral("cash_flow");
    p.toPayload = [](const sql::Row& row) { return CashFlowModel::fromJson(row).toUploadPayload(); };
    return p;
}

DownloadPlan CashFlowController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("cash flows");
    d.path = QStringLiteral("/cashflow/by-branchId/");
    return d;
}

MergePlan CashFlowController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("cash flow");
    m.table = QStringLiteral("cash_flow");
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::MarkLocal;
    m.matchOneRow = true;
    m.keepOnUpdate = {QStringLiteral("id"), QStringLiteral("branchId")};
    m.toRow = [](const QJsonObject& e) {
        const QVariantMap map = MoneyFields::fromJson(e);
        const CashFlowModel c = CashFlowModel::fromJson(map);
        sql::Row r;
        r.insert(QStringLiteral("id"), c.id);
        r.insert(QStringLiteral("branchId"), c.branchId ? c.branchId : Session::instance().branchId());
        r.insert(QStringLiteral("cash_in_hand"), MoneyFields::serverAmount(map, "cash_in_hand"));
        r.insert(QStringLiteral("description"), c.description);
        r.insert(QStringLiteral("cash_in"), MoneyFields::serverAmount(map, "cash_in"));
        r.insert(QStringLiteral("cash_out"), MoneyFields::serverAmount(map, "cash_out"));
        r.insert(QStringLiteral("date"), c.date);
        r.insert(QStringLiteral("time"), c.time);
        r.insert(QStringLiteral("is_deleted"), c.is_deleted);
        r.insert(QStringLiteral("updated_at"), c.updated_at);
        return r;
    };
    return m;
}
