/*
 * Keeps the expense types in m_types as a copy of tbl_expenses and passes new ones on to the sync.
 * The table comes first: an insert writes the row as pending, rereads the table into the list and
 * then asks for an upload. The same reread is handed to the sync as its reload hook, so code that
 * changes the table must refetch rather than edit m_types.
 */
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
    : SyncedController(parent)
{
    EntitySync::Config c =
        EntitySync::pullOnly(QStringLiteral("expenses types"), uploadPlan(), downloadPlan(), mergePlan());
    c.reload = [this] { return fetchExpensesTypes(); };
    startSync(std::move(c));
    // Marking uploaded rows changes them in the table, so without this reread the list would go on
    // showing their old sync status.
    connect(sync().uploader(), &SyncUploader::rowsMarked, this, [this] { keepReload(fetchExpensesTypes()); });
}

ExpensesTypeController::~ExpensesTypeController() = default;

void ExpensesTypeController::onInit()
{
    // The local rows are loaded first, so the list is filled without waiting for the download.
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
    // The comparison is case-sensitive: "Fuel", "fuel", "Fuel" gives "Fuel" and "fuel".
    for (const ExpensesTypeModel& t : m_types)
        if (!names.contains(t.expense))
            names << t.expense;
    return names;
}

Outcome ExpensesTypeController::fetchExpensesTypes()
{
    try {
        // Filled aside and moved in only once the query and its rows have been read, so a failure
        // leaves m_types as it was and emits no signal.
        QList<ExpensesTypeModel> list;
        for (const sql::Row& r : sql::query(QStringLiteral("SELECT * FROM tbl_expenses ORDER BY id DESC")))
            list.append(ExpensesTypeModel::fromJson(r));
        m_types = std::move(list);
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("❌ Error loading expenses types: "), e)};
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
    // The insert keeps the ids set above but takes its own time, so the returned updatedAt can
    // differ slightly from the stored one.
    if (const Outcome o = insertExpenseType(m); !o)
        return Failure{o.error()};
    return m;
}

Outcome ExpensesTypeController::insertExpenseType(const ExpensesTypeModel& m)
{
    if (Outcome fits = TooLong::check({{QStringLiteral("Expense Type"), m.expense}}); !fits)
        return fits;
    try {
        // The status is written as pending whatever the model holds; a zero id or branch and an
        // empty server id are filled in here.
        sql::exec(QStringLiteral("INSERT INTO tbl_expenses (id, expense, branchId, server_id, sync_status, updated_at) "
                                 "VALUES (?, ?, ?, ?, 'pending', ?)"),
                  {m.id ? m.id : UniqueIdGenerator::generate(), m.expense,
                   m.branchId ? m.branchId : Session::instance().branchId(),
                   m.serverId.isEmpty() ? ServerIdGenerator::generate() : m.serverId, TimeUtil::nowUtcIso()});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("❌ Error inserting expenses type: "), e)};
    }
    // The row is stored by now, so a failed reload does not turn the insert into a failure.
    keepReload(fetchExpensesTypes());
    uploadPendingExpensesTypesViaSocket();
    return {};
}

// ---- sync ----------------------------------------------------------------

void ExpensesTypeController::syncExpensesTypes(Done done)
{
    sync().run(std::move(done));
}

void ExpensesTypeController::uploadPendingExpensesTypesViaSocket()
{
    sync().upload();
}
