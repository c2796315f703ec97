/*
 * Keeps the cash-flow filter and hands it out as an SQL condition, books and deletes rows, and
 * holds four closing balances. The filter setters read no rows: they store the value and emit
 * signals, and the screen then reads again through filterCondition and listQuery. A write marks
 * its row pending, re-reads the balances, emits cashFlowsChanged and asks for an upload;
 * addCashFlow puts off the balances and the signal until the booking settles. Database errors in
 * the methods that return an Outcome are logged and come back as a Failure.
 */
#include "banking/CashFlowController.h"

#include "core/Money.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/ListWindow.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/SqlSums.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"
#include "sync/EntityColumns.h"

using MoneyFailure::fail;

CashFlowController::CashFlowController(QObject* parent)
    : SyncedController(parent)
{
    // The sync is given reloadLists as its reload step, so its Outcome tells the sync whether the
    // balances could be read.
    startPullOnly(QStringLiteral("cash flows"), uploadPlan(), downloadPlan(), mergePlan(),
                  [this] { return reloadLists(); });
}

CashFlowController::~CashFlowController() = default;

CashFlowController* CashFlowController::to()
{
    return Registry::find<CashFlowController>();
}

void CashFlowController::onInit()
{
    syncWithServer();
}

void CashFlowController::reloadFromDatabase()
{
    keepReload(reloadLists());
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
    // The period is kept as a label. The rows are narrowed by m_start and m_end, which dayBounds
    // reads, so a new period has to come with its dates.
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
    // The fields are set directly and not through their setters, so the screen re-reads once and
    // not four times.
    m_searchText.clear();
    m_timeFilter = QStringLiteral("All");
    m_start.reset();
    m_end.reset();
    emit filtersChanged();
    filterCashFlows();
}

// ---- the filter as SQL -------------------------------------------------------

ListQuery CashFlowController::listQuery()
{
    // Spelled as the index has them, so pages come in its order.
    return MoneyQuery::listOf(QStringLiteral("cash_flow"),
                              {{SqlDates::readable(QStringLiteral("date")), QStringLiteral("day_key"), true},
                               {SqlDates::readableTime(QStringLiteral("time")), QStringLiteral("time_key"), true},
                               {QStringLiteral("id"), QStringLiteral("id"), true},
                               {QStringLiteral("rowid"), QStringLiteral("row_key"), true}});
}

QString CashFlowController::orderBy()
{
    // Taken from listQuery, so the balances' idea of the newest row cannot drift from the order of
    // the list.
    return MoneyQuery::orderBy(listQuery().order);
}

std::pair<QString, QString> CashFlowController::dayBounds() const
{
    // A day passes when its midnight is after start - 1 day and before end + 1 day.
    QString first = SqlDates::firstDay();
    // An open side keeps the outermost day, so the BETWEEN in filterCondition has two ends with or
    // without a date set.
    QString last = SqlDates::lastDay();
    if (m_start)
        first = SqlDates::sortableValue(m_start->addSecs(-86400).date().addDays(1));
    if (m_end) {
        // The bound's own midnight must stay out. An end of Jan 5 10:00 gives Jan 6 10:00, so Jan
        // 6 is the last day; an end of Jan 5 00:00 gives Jan 6 00:00 exactly, so the last day
        // steps back to Jan 5. CashBookFilter::passes draws the same line, and the two have to
        // change together or the report and the screen will differ.
        const QDateTime bound = m_end->addSecs(86400);
        last = SqlDates::sortableValue(bound.time() == QTime(0, 0) ? bound.date().addDays(-1) : bound.date());
    }
    return {first, last};
}

MoneyCondition CashFlowController::filterCondition() const
{
    // Only rows whose day reads are shown, with or without bounds.
    const auto [first, last] = dayBounds();
    MoneyCondition c;
    c.add(QStringLiteral("is_deleted = 0"));
    c.add(SqlDates::readable(QStringLiteral("date")) + QStringLiteral(" BETWEEN ? AND ?"), {first, last});
    // The branch id is searched as its digits.
    c.addSearch({QStringLiteral("description"), QStringLiteral("CAST(branchId AS TEXT)")}, m_searchText);
    return c;
}

// ---- rows --------------------------------------------------------------------

Outcome CashFlowController::addCashFlow(const CashFlowModel& model)
{
    CashFlowModel row = model;
    // The three amounts are checked before anything is written, so a NaN or an infinity in one of
    // them refuses the whole row.
    const auto balance = Money::finite(model.cash_in_hand);
    const auto in = Money::finite(model.cash_in);
    const auto out = Money::finite(model.cash_out);
    if (!balance || !in || !out)
        return fail(QStringLiteral("Error adding cash flow: an amount is not a number"));
    row.cash_in_hand = balance->toDouble();
    row.cash_in = in->toDouble();
    row.cash_out = out->toDouble();
    // Zero or empty means not given. Values the caller did set are kept, so a row can be booked
    // under an id or branch chosen beforehand.
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (row.server_id.isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    if (row.updated_at.isEmpty())
        row.updated_at = TimeUtil::nowUtcIso();
    // Whatever status the caller passed is overridden, since a new row has yet to be uploaded; the
    // INSERT spells out the same status.
    row.sync_status = QStringLiteral("pending");
    try {
        sql::exec(QStringLiteral("INSERT INTO cash_flow (id, server_id, branchId, cash_in_hand, description, cash_in, "
                                 "cash_out, date, time, updated_at, sync_status, is_deleted) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {row.id, row.server_id, row.branchId, row.cash_in_hand, row.description, row.cash_in, row.cash_out,
                   row.date, row.time, row.updated_at, row.is_deleted});
    } catch (const std::exception& e) {
        // A failed insert ends here, so no balance is re-read and no upload is asked for on its
        // account.
        return Failure{sql::reasonLogged(QStringLiteral("Error adding cash flow: "), e)};
    }
    // The balances and the screen once per booking, after all of its rows are
    // in (a purchase adds one per line).
    Booking::afterSettle(guarded(this,
                                 [this] {
                                     calculateBalances();
                                     emit cashFlowsChanged();
                                 }),
                         QStringLiteral("cash_flow balances"));
    uploadPendingCashFlowsViaSocket();
    dlog(QStringLiteral("Cash flow inserted successfully: ") + QString::number(row.id));
    return {};
}

Outcome CashFlowController::reloadLists()
{
    // The flag goes down again on both paths, because the exception is caught before the lines
    // that lower it.
    m_loading = true;
    emit loadingChanged();
    Outcome ok;
    try {
        calculateBalances();
    } catch (const std::exception& e) {
        ok = Failure{sql::reasonLogged(QStringLiteral("Error fetching cash flows: "), e)};
    }
    m_loading = false;
    emit loadingChanged();
    // A failed load leaves what is shown as it was.
    if (ok)
        emit cashFlowsChanged();
    else
        emit loadFailed();
    return ok;
}

Outcome CashFlowController::softDeleteCashFlow(qint64 id)
{
    try {
        // The row stays in the table with is_deleted set, as the upload still needs it to tell the
        // server. An id that matches no row is not an error.
        sql::exec(QStringLiteral("UPDATE cash_flow SET is_deleted = 1, sync_status = 'pending', updated_at = ? "
                                 "WHERE id = ?"),
                  {TimeUtil::nowUtcIso(), id});
        // The deleted row may have been the newest of a period, in which case the balance falls
        // back to the movement before it.
        calculateBalances();
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting cash flow: "), e)};
    }
    emit cashFlowsChanged();
    uploadPendingCashFlowsViaSocket();
    return {};
}

void CashFlowController::filterCashFlows()
{
    // The balances do not depend on the filter, so they are not read again here.
    emit cashFlowsChanged();
}

void CashFlowController::calculateBalances()
{
    const QDate today = QDate::currentDate();
    const QDate yesterday = QDateTime::currentDateTime().addSecs(-86400).date();
    // The newest movement within each period, found by the index on day and time.
    sql::Prepared newest(QStringLiteral("SELECT cash_in_hand FROM cash_flow WHERE is_deleted = 0 AND ")
                         + SqlDates::readable(QStringLiteral("date")) + QStringLiteral(" BETWEEN ? AND ? ORDER BY ") + orderBy()
                         + QStringLiteral(" LIMIT 1"));
    // One prepared statement serves the four periods. It takes the cash in hand of the newest row
    // and adds nothing up: with 500 after a movement on Mar 3 and 420 after one on Mar 7, March
    // closes at 420. A period without a movement gives 0 and does not carry the earlier balance
    // forward.
    const auto balance = [&newest](const QDate& from, const QDate& to) {
        const QList<sql::Row> rows = newest.query({SqlDates::sortableValue(from), SqlDates::sortableValue(to)});
        return rows.isEmpty() ? 0.0 : Fields::toDouble(rows.first().value(QStringLiteral("cash_in_hand")), 0.0);
    };
    // The map is built in full before it is assigned, so a query that throws leaves the former
    // balances standing. Month and year run to their last calendar day: in February 2024 the month
    // is Feb 1 to Feb 29.
    m_balances = {{QStringLiteral("today"), balance(today, today)},
                  {QStringLiteral("yesterday"), balance(yesterday, yesterday)},
                  {QStringLiteral("monthly"), balance(QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth()))},
                  {QStringLiteral("yearly"), balance(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31))}};
}

QString CashFlowController::totalsFigures()
{
    // Summing whole cents keeps the rounding errors of floating-point addition out of long lists.
    // The aliases are the names totalsOf looks up.
    return QStringLiteral("SUM(") + sql::cents(QStringLiteral("cash_in")) + QStringLiteral(") AS cents_in, SUM(")
        + sql::cents(QStringLiteral("cash_out")) + QStringLiteral(") AS cents_out");
}

CashFlowController::Totals CashFlowController::totalsOf(const sql::Row& figures)
{
    // SUM over no rows is NULL, which reads as 0 here, so an empty list totals zero. A cents_in of
    // 12550 becomes 125.50. The values follow the field order of Totals, and list_count has to
    // come from the query around these sums, as totalsFigures does not select it.
    return {Money::fromCents(figures.value(QStringLiteral("cents_in")).toLongLong()),
            Money::fromCents(figures.value(QStringLiteral("cents_out")).toLongLong()),
            figures.value(QStringLiteral("list_count")).toInt()};
}
