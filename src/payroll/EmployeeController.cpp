/*
 * Stores employees in the local table and keeps them in step with the server. Each write checks
 * text lengths where there is text to store, changes the row and then goes through afterWrite,
 * which announces the change and starts an upload. Rows written here are normally marked pending
 * for that upload. Deleting only sets status to 0, and the list leaves such rows out. Database
 * exceptions are caught here and returned as failures or logged.
 */
#include "payroll/EmployeeController.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "i18n/TooLong.h"
#include "payroll/PayrollColumns.h"
#include "payroll/PayrollSync.h"
#include "sync/SyncUploader.h"

#include <QDate>

EmployeeController::EmployeeController(QObject* parent)
    : SyncedController(parent)
{
    EntitySync::Config c = EntitySync::pullOnly(QStringLiteral("employees"), uploadPlan(), downloadPlan(), mergePlan());
    // Replaces the store step that pullOnly set up, so it must come after that call and before
    // startSync takes the config.
    c.store = PayrollSync::droppingDeletedNumbers(mergePlan());
    c.reload = [this] {
        emit employeesChanged();
        return Outcome{};
    };
    startSync(std::move(c));
    // The uploader is reached through sync(), so this has to follow startSync. Rows marked by an
    // upload then refresh the views just as local writes do.
    connect(sync().uploader(), &SyncUploader::rowsMarked, this, &EmployeeController::employeesChanged);
}

EmployeeController::~EmployeeController() = default;

void EmployeeController::onInit()
{
    syncEmployees();
    uploadPendingEmployeesViaSocket();
}

// The rowid gets its own name in the result, list_rowid, and the order entry gives both names.
// Rows with status 0, which deleteEmployee sets, are left out.
ListQuery EmployeeController::listQuery()
{
    ListQuery q;
    q.columns = QStringLiteral("*, rowid AS list_rowid");
    q.from = QStringLiteral("employees");
    q.where = QStringLiteral("status = 1");
    q.searchColumns = {QStringLiteral("name"), QStringLiteral("contact"), QStringLiteral("cnic")};
    q.order = {{QStringLiteral("rowid"), QStringLiteral("list_rowid"), false}};
    q.key = QStringLiteral("id");
    return q;
}

// An unknown id and a failed read both return nothing; only the failed read leaves a log line.
// Status is not checked, so a deleted employee is still found.
std::optional<EmployeeModel> EmployeeController::fetchEmployeeById(qint64 id)
{
    try {
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM employees WHERE id = ?"), {id});
        if (!row.isEmpty())
            return EmployeeModel::fromJson(row);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error fetching employee by ID: ") + sql::describe(e));
    }
    return std::nullopt;
}

// The common end of add, update and delete. A failure passes through with no signal and no upload;
// after a success the views hear of the change before the upload starts.
Outcome EmployeeController::afterWrite(Outcome written)
{
    if (!written)
        return written;
    emit employeesChanged();
    uploadPendingEmployeesViaSocket();
    return {};
}

Outcome EmployeeController::withinBounds(const EmployeeModel& m)
{
    return TooLong::check({{QStringLiteral("Full Name"), m.name},
                           {QStringLiteral("CNIC"), m.cnic, TextBounds::code},
                           {QStringLiteral("Contact"), m.contact, TextBounds::code},
                           {QStringLiteral("Designation"), m.designation}});
}

// Fills the gaps of a new record: an id of 0 gets a generated one, a branch of 0 becomes the
// session's branch, and missing sync status and time become "pending" and now. Values already
// present are kept. The argument of value_or is evaluated in any case, so a server id is generated
// even when the model brings its own.
Outcome EmployeeController::addEmployee(const EmployeeModel& m)
{
    if (Outcome fits = withinBounds(m); !fits)
        return fits;
    try {
        sql::exec(QStringLiteral("INSERT INTO employees (id, server_id, name, cnic, contact, designation, salary, branchId, "
                                 "joining_date, status, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {m.id ? m.id : UniqueIdGenerator::generate(), m.serverId.value_or(ServerIdGenerator::generate()), m.name,
                   m.cnic, m.contact, m.designation, m.salary, m.branchId ? m.branchId : Session::instance().branchId(),
                   m.joiningDate, m.status, m.syncStatus.value_or(QStringLiteral("pending")),
                   m.updatedAt.value_or(TimeUtil::nowLocalIso())});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error inserting employee: "), e)};
    }
    return afterWrite({});
}

// The sync status is always set to pending, whatever the model holds, so the change gets uploaded.
// Unlike in addEmployee, a branch of 0 is written as it stands. The server id is not touched.
Outcome EmployeeController::updateEmployee(const EmployeeModel& m)
{
    if (Outcome fits = withinBounds(m); !fits)
        return fits;
    try {
        // The day of the change, in the shop's date format (the server reads no time here).
        const int n = sql::exec(QStringLiteral("UPDATE employees SET name = ?, cnic = ?, contact = ?, designation = ?, "
                                               "salary = ?, branchId = ?, joining_date = ?, status = ?, "
                                               "sync_status = 'pending', updated_at = ? WHERE id = ?"),
                                {m.name, m.cnic, m.contact, m.designation, m.salary, m.branchId, m.joiningDate, m.status,
                                 Constants::formatDate(QDate::currentDate()), m.id});
        // An update that matches no row raises no SQL error, so the row count is the only sign
        // that the id is unknown.
        if (n == 0)
            return Failure{QStringLiteral("Error updating employee: no employee with id ") + QString::number(m.id)};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating employee: "), e)};
    }
    return afterWrite({});
}

// The row stays in the table so that the deletion can itself be uploaded as a pending change.
// Deleting the same id twice succeeds both times, because the statement does not look at the
// current status.
Outcome EmployeeController::deleteEmployee(qint64 id)
{
    try {
        const int n = sql::exec(QStringLiteral("UPDATE employees SET status = 0, sync_status = 'pending', updated_at = ? "
                                               "WHERE id = ?"),
                                {TimeUtil::nowLocalIso(), id});
        if (n == 0)
            return Failure{QStringLiteral("Error deleting employee: no employee with id ") + QString::number(id)};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting employee: "), e)};
    }
    return afterWrite({});
}

// ---- sync ----------------------------------------------------------------

void EmployeeController::syncEmployees(Done done)
{
    sync().run(std::move(done));
}

void EmployeeController::uploadPendingEmployeesViaSocket()
{
    sync().upload();
}
