/*
 * Stores expenses in tbl_expenditure, describes the list the screens page through and keeps the
 * table in sync. An insert or a soft delete leaves its row pending and ends in afterWrite, which
 * announces the change and starts the upload. A sync reload and marked rows raise the same
 * expendituresChanged signal, so screens have one reason to read again. ExpenseEntry calls
 * insertExpenditure as the last step of its booking.
 */
#include "payroll/ExpenditureController.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/TimeUtil.h"
#include "i18n/TooLong.h"
#include "payroll/PayrollColumns.h"
#include "payroll/PayrollSync.h"
#include "sync/SyncUploader.h"


ExpenditureController::ExpenditureController(QObject* parent)
    : SyncedController(parent)
{
    EntitySync::Config c =
        EntitySync::pullOnly(QStringLiteral("expenditures"), uploadPlan(), downloadPlan(), mergePlan());
    // No rows are held here, so a reload is just the signal and can't fail.
    c.reload = [this] {
        emit expendituresChanged();
        return Outcome{};
    };
    startSync(std::move(c));
    connect(sync().uploader(), &SyncUploader::rowsMarked, this, &ExpenditureController::expendituresChanged);
}

ExpenditureController::~ExpenditureController() = default;

void ExpenditureController::onInit()
{
    syncExpenditures();
    uploadPendingExpendituresViaSocket();
}

ListQuery ExpenditureController::listQuery()
{
    ListQuery q;
    // The stored text doesn't sort by time: "12-01-2023" would come after "01-15-2024", and
    // "01:00:00 PM" before "11:00:00 AM". The sortable forms are selected as list_day and
    // list_time so that the order below can name them.
    q.columns = QStringLiteral("*, ") + SqlDates::sortable(QStringLiteral("date")) + QStringLiteral(" AS list_day, ")
        + SqlDates::sortableTime(QStringLiteral("time")) + QStringLiteral(" AS list_time");
    q.from = QStringLiteral("tbl_expenditure");
    q.where = QStringLiteral("is_deleted = 0");
    // The last expression turns a NULL or empty bank into 'Cash', as shownPayment does. Change
    // both together, or a search would miss the text the user sees.
    q.searchColumns = {QStringLiteral("expense"), QStringLiteral("given_by"), QStringLiteral("details"),
                       QStringLiteral("COALESCE(NULLIF(bank, ''), 'Cash')")};
    // The id comes last to separate expenses with the same date and time, which gives paging a
    // fixed order.
    q.order = {{SqlDates::sortable(QStringLiteral("date")), QStringLiteral("list_day"), true},
               {SqlDates::sortableTime(QStringLiteral("time")), QStringLiteral("list_time"), true},
               {QStringLiteral("id"), QStringLiteral("id"), true}};
    q.key = QStringLiteral("id");
    return q;
}

QString ExpenditureController::shownPayment(const std::optional<QString>& bank)
{
    return bank && !bank->isEmpty() ? *bank : QStringLiteral("Cash");
}

// A failed read is logged and returns the same empty result as an unknown id.
std::optional<ExpenditureModel> ExpenditureController::expenditureById(qint64 id)
{
    try {
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM tbl_expenditure WHERE id = ?"), {id});
        if (!row.isEmpty())
            return ExpenditureModel::fromJson(row);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error fetching expenditure: ") + sql::describe(e));
    }
    return std::nullopt;
}

// Both texts are checked before the write. The model's syncStatus and updatedAt are not used: a
// new row starts as pending and is stamped with the current UTC time.
Outcome ExpenditureController::insertExpenditure(const ExpenditureModel& m)
{
    if (Outcome fits = TooLong::check({{QStringLiteral("Given By"), m.givenBy},
                                       {QStringLiteral("Details"), m.details.value_or(QString()), TextBounds::description}});
        !fits)
        return fits;
    try {
        sql::exec(QStringLiteral("INSERT INTO tbl_expenditure (id, expense, branchId, amount, date, time, given_by, details, "
                                 "type, bank, server_id, sync_status, updated_at) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {m.id ? m.id : UniqueIdGenerator::generate(), m.expense,
                   m.branchId ? QVariant(*m.branchId) : QVariant(Session::instance().branchId()), m.amount, m.date, m.time,
                   m.givenBy, Fields::bind(m.details), Fields::bind(m.type), Fields::bind(m.bank),
                   m.serverId.value_or(ServerIdGenerator::generate()), TimeUtil::nowUtcIso()});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error inserting expenditure: "), e)};
    }
    afterWrite();
    return {};
}

// The row stays and becomes pending again, so the sync carries the deletion to the server.
Outcome ExpenditureController::deleteExpenditure(qint64 id)
{
    try {
        const int n = sql::exec(QStringLiteral("UPDATE tbl_expenditure SET is_deleted = 1, sync_status = 'pending', "
                                               "updated_at = ? WHERE id = ?"),
                                {TimeUtil::nowUtcIso(), id});
        // No changed row means the id is unknown, which is reported as a failure before any signal
        // or upload.
        if (n == 0)
            return Failure{QStringLiteral("Error deleting expenditure: no expense with id ") + QString::number(id)};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting expenditure: "), e)};
    }
    afterWrite();
    return {};
}

// Runs after a successful statement, which may still be part of an open booking, as it is when
// ExpenseEntry records an expense.
void ExpenditureController::afterWrite()
{
    // Inside a booking the lists read again once it settled: a rolled-back
    // expense never shows.
    Booking::afterSettle(guarded(this, [this] { emit expendituresChanged(); }), QStringLiteral("reload:tbl_expenditure"));
    uploadPendingExpendituresViaSocket();
}

// ---- sync ----------------------------------------------------------------

void ExpenditureController::syncExpenditures(Done done)
{
    sync().run(std::move(done));
}

void ExpenditureController::uploadPendingExpendituresViaSocket()
{
    sync().upload();
}
