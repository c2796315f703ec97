#include "payroll/ExpensesTypeController.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "i18n/TooLong.h"
#include "payroll/PayrollSync.h"
#include "sync/SyncUploader.h"

ExpensesTypeController::ExpensesTypeController(QObject* parent)
    : Controller(parent)
{
    EntitySync::Config c =
        EntitySync::pullOnly(QStringLiteral("expenses types"), uploadPlan(), downloadPlan(), mergePlan());
    c.reload = [this] { return fetchExpensesTypes(); };
    m_sync = new EntitySync(std::move(c), this);
    connect(m_sync->uploader(), &SyncUploader::rowsMarked, this, [this] { keepReload(fetchExpensesTypes()); });
}

ExpensesTypeController::~ExpensesTypeController() = default;

void ExpensesTypeController::onInit()
{
    keepReload(fetchExpensesTypes());
    // A refused download holds the upload back until the next new type.
    syncExpensesTypes([this](const Outcome& o) {
        if (o)
            uploadPendingExpensesTypesViaSocket();
    });
}

QStringList ExpensesTypeController::distinctNames() const
{
    QStringList names;
    for (const ExpensesTypeModel& t : m_types)
        if (!names.contains(t.expense))
            names << t.expense;
    return names;
}

Outcome ExpensesTypeController::fetchExpensesTypes()
{
    try {
        QList<ExpensesTypeModel> list;
        for (const sql::Row& r : sql::query(QStringLiteral("SELECT * FROM tbl_expenses ORDER BY id DESC")))
            list.append(ExpensesTypeModel::fromJson(r));
        m_types = std::move(list);
    } catch (const std::exception& e) {
        return Failure{QStringLiteral("❌ Error loading expenses types: ") + sql::describe(e)};
    }
    emit expensesTypesChanged();
    return {};
}

Result<ExpensesTypeModel> ExpensesTypeController::addExpenseType(const QString& name)
{
    ExpensesTypeModel m;
    m.expense = name.trimmed();
    if (m.expense.isEmpty())
        return Failure{QStringLiteral("Expense type cannot be empty")};
    m.id = UniqueIdGenerator::generate();
    m.branchId = Session::instance().branchId();
    m.serverId = ServerIdGenerator::generate();
    m.syncStatus = QStringLiteral("pending");
    m.updatedAt = TimeUtil::nowUtcIso();
    if (const Outcome o = insertExpenseType(m); !o)
        return Failure{o.error()};
    return m;
}

Outcome ExpensesTypeController::insertExpenseType(const ExpensesTypeModel& m)
{
    if (Outcome fits = TooLong::check({{QStringLiteral("Expense Type"), m.expense}}); !fits)
        return fits;
    try {
        sql::exec(QStringLiteral("INSERT INTO tbl_expenses (id, expense, branchId, server_id, sync_status, updated_at) "
                                 "VALUES (?, ?, ?, ?, 'pending', ?)"),
                  {m.id ? m.id : UniqueIdGenerator::generate(), m.expense,
                   m.branchId ? m.branchId : Session::instance().branchId(),
                   m.serverId.isEmpty() ? ServerIdGenerator::generate() : m.serverId, TimeUtil::nowUtcIso()});
    } catch (const std::exception& e) {
        return Failure{QStringLiteral("❌ Error inserting expenses type: ") + sql::describe(e)};
    }
    keepReload(fetchExpensesTypes());
    uploadPendingExpensesTypesViaSocket();
    return {};
}

// ---- sync ----------------------------------------------------------------

void ExpensesTypeController::syncExpensesTypes(Done done)
{
    m_sync->run(std::move(done));
}

void ExpensesTypeController::downloadExpensesTypesFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void ExpensesTypeController::uploadPendingExpensesTypesViaSocket()
{
    m_sync->upload();
}

UploadPlan ExpensesTypeController::uploadPlan()
{
    UploadPlan p;
    p.name = QStringLiteral("expenses type");
    p.namespaceWord = QStringLiteral("expenses");
    p.event = QStringLiteral("syncExpenses");
    p.wrapperKey.clear(); // the record goes bare
    p.replyEvent.clear(); // answered by the emit's acknowledgement
    p.pauseBetweenEmitsMs = 100;
    p.table = QStringLiteral("tbl_expenses");
    p.orderBy = QStringLiteral("id DESC");
    p.toPayload = [](const sql::Row& row) { return ExpensesTypeModel::fromJson(row).toSyncPayload(); };
    return p;
}

DownloadPlan ExpensesTypeController::downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("expenses types");
    d.path = QStringLiteral("/expenditure/by-branchId/");
    return d;
}

MergePlan ExpensesTypeController::mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("expenses type");
    m.table = QStringLiteral("tbl_expenses");
    m.rule = MergePlan::Rule::ServerReplacesSynced;
    m.onDeleted = MergePlan::Deleted::Skip; // types are never deleted; the table keeps no mark
    m.onFailure = MergePlan::OnFailure::RollbackAll;
    m.keepOnUpdate = {QStringLiteral("id")};
    m.toRow = [](const QJsonObject& e) {
        sql::Row r;
        r.insert(QStringLiteral("id"), PayrollSync::localId(e));
        r.insert(QStringLiteral("expense"), Fields::fromJson(e.value(QStringLiteral("expense"))));
        r.insert(QStringLiteral("branchId"), Fields::fromJson(e.value(QStringLiteral("branchId"))));
        r.insert(QStringLiteral("updated_at"), e.contains(QStringLiteral("updated_at"))
                                                   ? Fields::fromJson(e.value(QStringLiteral("updated_at")))
                                                   : QVariant(TimeUtil::nowUtcIso()));
        return r;
    };
    return m;
}
