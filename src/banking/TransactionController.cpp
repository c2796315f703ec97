#include "banking/TransactionController.h"

#include "banking/Cents.h"
#include "banking/Failures.h"
#include "banking/JournalRows.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"

#include <algorithm>

using MoneyFailure::fail;

TransactionController::TransactionController(QObject* parent)
    : Controller(parent)
{
    m_sync = new EntitySync(syncConfig(), this);
    connect(m_sync->uploader(), &SyncUploader::rowMarked, this, &TransactionController::onRowMarked);
}

TransactionController::~TransactionController() = default;

void TransactionController::onInit()
{
    (void)fetchTransections();
    uploadPendingTransectionsViaSocket();
    syncWithServer();
}

void TransactionController::reloadFromDatabase()
{
    (void)fetchTransections();
}

Outcome TransactionController::addTransection(const TransactionModel& model)
{
    TransactionModel row = model;
    const auto in = Cents::rounded(model.cash_in);
    const auto out = Cents::rounded(model.cash_out);
    if (!in || !out)
        return fail(QStringLiteral("Error adding transection: an amount is not a number"));
    row.cash_in = *in;
    row.cash_out = *out;
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (row.server_id.isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    row.is_deleted = 0;
    row.sync_status = QStringLiteral("pending");
    row.updated_at = TimeUtil::nowUtcIso();
    try {
        sql::exec(QStringLiteral("INSERT INTO transections (id, type, branchId, entity_type, entity_name, cash_in, "
                                 "cash_out, date, shopId, server_id, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.id, row.type, row.branchId, row.entity_type, row.entity_name, row.cash_in, row.cash_out,
                   row.date, row.shopId, row.server_id, row.updated_at});
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error adding transection: ") + sql::describe(e));
    }
    dlog(QStringLiteral("Transection Added"));
    QPointer<TransactionController> self(this);
    Booking::afterCommit([self, row] {
        if (!self)
            return;
        self->m_rows.append(row);
        emit self->transectionsChanged();
    });
    uploadPendingTransectionsViaSocket();
    return {};
}

Outcome TransactionController::fetchTransections()
{
    try {
        const QList<sql::Row> rows = sql::query(QStringLiteral("SELECT * FROM transections"));
        QList<TransactionModel> list;
        list.reserve(rows.size());
        for (const sql::Row& r : rows)
            list.append(TransactionModel::fromMap(r));
        m_rows = std::move(list);
        emit transectionsChanged();
        return {};
    } catch (const std::exception& e) {
        return fail(QStringLiteral("Error fetching transections: ") + sql::describe(e));
    }
}

QDateTime TransactionController::parseCustomDate(const QString& text)
{
    if (text.contains(QLatin1Char('-')) && text.size() == 10) {
        const QStringList parts = text.split(QLatin1Char('-'));
        if (parts.size() == 3) {
            bool okM = false, okD = false, okY = false;
            const int m = parts.at(0).toInt(&okM);
            const int d = parts.at(1).toInt(&okD);
            const int y = parts.at(2).toInt(&okY);
            if (!okM || !okD || !okY) {
                dlog(QStringLiteral("Error parsing date ") + text);
                return {};
            }
            // Out-of-range parts roll over (13-01-2025 is January 2026).
            return QDateTime(QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1), QTime(0, 0));
        }
    }
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QList<TransactionModel> TransactionController::filteredTransections() const
{
    const JournalFilter filter{searchText, selectedPeriod, selectedType, startDate, endDate};
    QList<std::pair<QDateTime, const TransactionModel*>> passing;
    for (const TransactionModel& r : m_rows) {
        const QDateTime at = filter.passes(r);
        if (at.isValid())
            passing.append({at, &r});
    }
    std::sort(passing.begin(), passing.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return a.second->id > b.second->id;
    });
    QList<TransactionModel> out;
    out.reserve(passing.size());
    for (const auto& p : passing)
        out.append(*p.second);
    return out;
}

void TransactionController::onRowMarked(const QVariant& id)
{
    const qint64 key = id.toLongLong();
    for (TransactionModel& r : m_rows) {
        if (r.id == key)
            r.sync_status = QStringLiteral("synced");
    }
    emit transectionsChanged();
}

// ---- sync ----------------------------------------------------------------

void TransactionController::syncWithServer(Done done)
{
    m_sync->run(EntitySync::answering(std::move(done)));
}

void TransactionController::downloadTransactionsFromServer(Done done)
{
    m_sync->pull(EntitySync::answering(std::move(done)));
}

void TransactionController::uploadPendingTransectionsViaSocket()
{
    m_sync->upload();
}

EntitySync::Config TransactionController::syncConfig()
{
    EntitySync::Config c = EntitySync::pullOnly(QStringLiteral("transections"), uploadPlan(), downloadPlan(), mergePlan());
    c.reload = [this] { return fetchTransections(); };
    return c;
}

UploadPlan TransactionController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("transection");
    p.namespaceWord = QStringLiteral("transection");
    p.event = QStringLiteral("syncTransection");
    p.wrapperKey = QStringLiteral("transection");
    p.replyTimeoutMs = 15000;
    p.table = QStringLiteral("transections");
    p.toPayload = [](const sql::Row& row) { return TransactionModel::fromMap(row).toUploadPayload(); };
    return p;
}

DownloadPlan TransactionController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("transactions");
    d.path = QStringLiteral("/transactions/by-branchId/");
    return d;
}

MergePlan TransactionController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("transection");
    m.table = QStringLiteral("transections");
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.keepOnUpdate = {QStringLiteral("branchId")}; // the local id becomes the server's
    m.toRow = [](const QJsonObject& e) {
        const QVariantMap map = MoneyFields::fromJson(e);
        const TransactionModel t = TransactionModel::fromMap(map);
        sql::Row r;
        r.insert(QStringLiteral("id"), t.id);
        r.insert(QStringLiteral("type"), t.type);
        r.insert(QStringLiteral("branchId"), t.branchId ? t.branchId : Session::instance().branchId());
        r.insert(QStringLiteral("entity_type"), t.entity_type);
        r.insert(QStringLiteral("entity_name"), t.entity_name);
        r.insert(QStringLiteral("cash_in"), MoneyFields::serverAmount(map, "cash_in"));
        r.insert(QStringLiteral("cash_out"), MoneyFields::serverAmount(map, "cash_out"));
        r.insert(QStringLiteral("date"), t.date);
        r.insert(QStringLiteral("shopId"), t.shopId);
        r.insert(QStringLiteral("is_deleted"), t.is_deleted);
        r.insert(QStringLiteral("updated_at"), t.updated_at);
        return r;
    };
    return m;
}
