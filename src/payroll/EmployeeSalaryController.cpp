/*
 * Reads and writes salary payments straight in employee_salaries and keeps no row in memory;
 * salariesChanged tells screens to read again. The constructor sets up the sync and its reload
 * hook, and onInit then starts a download and an upload. Adding a payment takes two calls,
 * insertSalary and then salaryWritten, because the insert itself neither signals nor uploads,
 * while deleteSalary does both on its own. Since paid_on is stored month first, range filters,
 * sorting and the newest-payment lookup all go through kPaidKey.
 */
#include "payroll/EmployeeSalaryController.h"

#include "core/Booking.h"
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


namespace {

// paid_on is "MM-dd-yyyy": read by position as "yyyyMMdd".
const QString kPaidKey = QStringLiteral("(substr(paid_on, 7, 4) || substr(paid_on, 1, 2) || substr(paid_on, 4, 2))");

// Gives the same zero-padded text as kPaidKey, so comparing the two as strings compares dates: 5
// March 2024 becomes "20240305", which is also what kPaidKey makes of "03-05-2024".
QString dayKey(const QDate& d)
{
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Keeps the row order, so the sorting done by the query survives into the list.
QList<EmployeeSalaryModel> models(const QList<sql::Row>& rows)
{
    QList<EmployeeSalaryModel> out;
    out.reserve(rows.size());
    for (const sql::Row& r : rows)
        out.append(EmployeeSalaryModel::fromJson(r));
    return out;
}

} // namespace

EmployeeSalaryController::EmployeeSalaryController(QObject* parent)
    : SyncedController(parent)
{
    // The config must be complete before startSync, because it is moved away there. PayrollSync
    // supplies the store step for salaries; expenditures keep the one pullOnly sets up.
    EntitySync::Config c =
        EntitySync::pullOnly(QStringLiteral("salaries"), uploadPlan(), downloadPlan(), mergePlan());
    c.store = PayrollSync::droppingDeletedNumbers(mergePlan());
    c.reload = [this]() -> Outcome { return reload(); };
    startSync(std::move(c));
    // One notice for a reply's marks, not one per row.
    connect(sync().uploader(), &SyncUploader::rowsMarked, this, &EmployeeSalaryController::salariesChanged);
}

EmployeeSalaryController::~EmployeeSalaryController() = default;

void EmployeeSalaryController::onInit()
{
    syncSalaries();
    uploadPendingSalariesViaSocket();
}

void EmployeeSalaryController::reloadFromDatabase()
{
    keepReload(reload());
}

// Succeeds without touching the database, since there is no list to refill. The Outcome return is
// there for the sync's reload hook and for keepReload.
Outcome EmployeeSalaryController::reload()
{
    emit salariesChanged();
    return {};
}

QString EmployeeSalaryController::rangeCondition(const Range& range, sql::Params& args)
{
    // Values are appended in the order of the question marks, first day then last day. BETWEEN
    // includes both ends: 1 to 31 March 2024 binds "20240301" and "20240331".
    if (range.from && range.to) {
        args << dayKey(*range.from) << dayKey(*range.to);
        return kPaidKey + QStringLiteral(" BETWEEN ? AND ?");
    }
    if (range.to) {
        args << dayKey(*range.to);
        return kPaidKey + QStringLiteral(" <= ?");
    }
    // Reached with no last day, so a range holding just a first day puts no condition on the rows.
    // readSalaries refuses such a range before it calls this.
    return {};
}

Result<QList<EmployeeSalaryModel>> EmployeeSalaryController::readSalaries(qint64 employeeId, const Range& range)
{
    if (range.from && !range.to)
        return Failure{QStringLiteral("Error fetching employee salaries: a range needs its last day")};
    // The employee's id has to be the first bound value, because rangeCondition appends its own
    // values behind it and its text is joined after this one.
    QString where = QStringLiteral("employee_id = ? AND is_deleted = 0");
    QVariantList params{employeeId};
    const QString condition = rangeCondition(range, params);
    if (!condition.isEmpty())
        where += QStringLiteral(" AND ") + condition;
    try {
        // Payments of the same day share one key, so ascending rowid settles their order and
        // repeated reads agree.
        return models(sql::query(QStringLiteral("SELECT * FROM employee_salaries WHERE ") + where
                                     + QStringLiteral(" ORDER BY ") + kPaidKey + QStringLiteral(" DESC, rowid"),
                                 params));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error fetching employee salaries: "), e)};
    }
}

// Must keep the same filter and order as readSalaries, or the ledger page and the report would
// list payments differently.
ListQuery EmployeeSalaryController::salaryList(qint64 employeeId)
{
    ListQuery q;
    // Both sort expressions are also selected under a name, paid_key and list_row, because the
    // order entries and keyColumn below refer to the result columns by those names.
    q.columns = QStringLiteral("rowid AS list_row, ") + kPaidKey + QStringLiteral(" AS paid_key, *");
    q.from = QStringLiteral("employee_salaries");
    q.where = QStringLiteral("employee_id = ? AND is_deleted = 0");
    q.whereArgs = {employeeId};
    q.order = {{kPaidKey, QStringLiteral("paid_key"), true}, {QStringLiteral("rowid"), QStringLiteral("list_row"), false}};
    q.key = QStringLiteral("rowid");
    q.keyColumn = QStringLiteral("list_row");
    return q;
}

QHash<qint64, EmployeeSalaryController::CardFigures> EmployeeSalaryController::cardFigures() const
{
    QHash<qint64, CardFigures> out;
    // Taken once, so that month and year come from the same day even when the query runs around
    // midnight.
    const QDate today = QDate::currentDate();
    try {
        // The paid_on beside MAX() is the one of the row holding the maximum.
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("SELECT employee_id, SUM(substr(paid_on, 1, 2) = ? AND substr(paid_on, 7, 4) = ?) AS this_month, "
                           "MAX(") + kPaidKey + QStringLiteral(") AS newest, paid_on FROM employee_salaries "
                           "WHERE is_deleted = 0 GROUP BY employee_id"),
            {today.toString(QStringLiteral("MM")), today.toString(QStringLiteral("yyyy"))});
        for (const sql::Row& r : rows) {
            CardFigures f;
            // The SQL comparison gives 1 or 0 for each payment, so the sum counts this month's
            // payments. In March 2024, "03-05-2024" adds 1 and "02-28-2024" adds 0, which makes
            // the flag true. A NULL sum reads as 0, hence false.
            f.paidThisMonth = r.value(QStringLiteral("this_month")).toLongLong() > 0;
            const QVariant paidOn = r.value(QStringLiteral("paid_on"));
            if (!paidOn.isNull())
                f.lastPaidOn = paidOn.toString();
            out.insert(r.value(QStringLiteral("employee_id")).toLongLong(), f);
        }
    } catch (const std::exception& e) {
        // A failed query is logged and leaves the result empty, which a caller can't tell from a
        // table without live payments.
        dlog(QStringLiteral("Error checking payment status: ") + sql::describe(e));
    }
    return out;
}

// The common end of a delete and, through salaryWritten, of a payment inserted by a booking.
void EmployeeSalaryController::afterWrite(qint64 id)
{
    // Told once the booking settles: after a rollback the screens read the
    // table as it was.
    Booking::afterSettle(guarded(this, [this] { emit salariesChanged(); }),
                         QStringLiteral("refresh:employee_salaries:") + QString::number(id));
    uploadPendingSalariesViaSocket();
}

// Writes the row and nothing more, so it can be one step of a larger booking. A caller that skips
// salaryWritten afterwards leaves the screens and the upload untold.
Result<qint64> EmployeeSalaryController::insertSalary(const EmployeeSalaryModel& m)
{
    // The note's length is checked before anything is written, so a refusal leaves the table
    // unchanged.
    if (Outcome fits = TooLong::check({{QStringLiteral("Note"), m.notes.value_or(QString()), TextBounds::description}}); !fits)
        return Failure{fits.error()};
    // Zero means no id yet. The chosen id is kept in a variable because the caller needs it for
    // salaryWritten.
    const qint64 id = m.id ? m.id : UniqueIdGenerator::generate();
    try {
        // Blank fields get defaults here: branch 0 becomes the session's branch, a missing
        // server_id is generated and an empty updated_at becomes the local time now. is_deleted
        // isn't listed, so the table's own default applies.
        sql::exec(QStringLiteral("INSERT INTO employee_salaries (id, employee_id, amount, paid_on, payment_type, bank_info, "
                                 "notes, date, time, branchId, server_id, sync_status, updated_at) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, m.employee_id, m.amount, m.paid_on, m.payment_type,
                   Fields::bind(m.bank_info), Fields::bind(m.notes), Fields::bind(m.date), Fields::bind(m.time),
                   m.branchId ? m.branchId : Session::instance().branchId(),
                   m.server_id.value_or(ServerIdGenerator::generate()), m.sync_status,
                   m.updated_at.isEmpty() ? TimeUtil::nowLocalIso() : m.updated_at});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error adding salary: "), e)};
    }
    return id;
}

// Marks the row instead of removing it, and sets it back to pending so that the deletion is
// uploaded too.
Outcome EmployeeSalaryController::deleteSalary(qint64 id)
{
    try {
        const int n = sql::exec(QStringLiteral("UPDATE employee_salaries SET is_deleted = 1, sync_status = 'pending', "
                                               "updated_at = ? WHERE id = ?"),
                                {TimeUtil::nowLocalIso(), id});
        // An unknown id raises no SQL error, it just changes no row. Returning here keeps the
        // signal and the upload from running for nothing.
        if (n == 0)
            return Failure{QStringLiteral("Error deleting salary: no salary with id ") + QString::number(id)};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting salary: "), e)};
    }
    afterWrite(id);
    return {};
}

// ---- sync ----------------------------------------------------------------

void EmployeeSalaryController::syncSalaries(Done done)
{
    sync().run(std::move(done));
}

// Runs at start as well as after a write, so rows still pending from an earlier session get their
// turn.
void EmployeeSalaryController::uploadPendingSalariesViaSocket()
{
    sync().upload();
}
