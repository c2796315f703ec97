/*
 * Stores journal rows booked here and turns the screen's filters into SQL, without reading any
 * rows itself. addTransection() completes a copy of the row, inserts it, announces it in two
 * stages and starts an upload. filterCondition(), listQuery() and totalsFigures() supply the SQL
 * for the list that does the reading, and totalsOf() reads back the names totalsFigures() gave its
 * sums. Changes that come from elsewhere go through reloadLists(), which only emits signals.
 */
#include "banking/TransactionController.h"

#include "banking/BankingColumns.h"
#include "core/Money.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/ListWindow.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/SqlSums.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"


#include <algorithm>

using MoneyFailure::fail;

TransactionController::TransactionController(QObject* parent)
    : SyncedController(parent)
{
    startPullOnly(QStringLiteral("transections"), uploadPlan(), downloadPlan(), mergePlan(),
                  [this] { return reloadLists(); });
}

TransactionController::~TransactionController() = default;

void TransactionController::onInit()
{
    uploadPendingTransectionsViaSocket();
    syncWithServer();
}

void TransactionController::reloadFromDatabase()
{
    keepReload(reloadLists());
}

Outcome TransactionController::addTransection(const TransactionModel& model)
{
    TransactionModel row = model;
    const auto in = Money::finite(model.cash_in);
    const auto out = Money::finite(model.cash_out);
    if (!in || !out)
        return fail(QStringLiteral("Error adding transection: an amount is not a number"));
    // Written back from Money, so the stored row and the one sent to listeners carry the same
    // amounts.
    row.cash_in = in->toDouble();
    row.cash_out = out->toDouble();
    // An id, server_id or branch the caller has set is kept; 0 or an empty text means not set.
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (row.server_id.isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    // These two are set on the copy for the listeners. The INSERT does not name either column, so
    // the stored row takes the table's defaults for them.
    row.is_deleted = 0;
    row.sync_status = QStringLiteral("pending");
    row.updated_at = TimeUtil::nowUtcIso();
    try {
        sql::exec(QStringLiteral("INSERT INTO transections (id, type, branchId, entity_type, entity_name, cash_in, "
                                 "cash_out, date, shopId, server_id, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {row.id, row.type, row.branchId, row.entity_type, row.entity_name, row.cash_in, row.cash_out,
                   row.date, row.shopId, row.server_id, row.updated_at});
    } catch (const std::exception& e) {
        // Nothing has been announced or uploaded at this point, so a failed insert leaves the
        // screens as they were.
        return Failure{sql::reasonLogged(QStringLiteral("Error adding transection: "), e)};
    }
    dlog(QStringLiteral("Transection Added"));
    // Captures a copy of the row, since the signal may go out after this method has returned.
    Booking::afterCommit(guarded(this, [this, row] { emit transectionAdded(row); }));
    Booking::afterSettle(guarded(this, [this] { emit transectionsChanged(); }), QStringLiteral("transections shown"));
    uploadPendingTransectionsViaSocket();
    return {};
}

Outcome TransactionController::reloadLists()
{
    // addTransection() does not emit this one, so a listener can tell a reload from a booking.
    emit transectionsReloaded();
    emit transectionsChanged();
    return {};
}

ListQuery TransactionController::listQuery()
{
    // The rowid comes last to give rows of the same day and id a fixed order, which reading by
    // pages depends on.
    return MoneyQuery::listOf(QStringLiteral("transections"),
                              {{SqlDates::readableOrIso(QStringLiteral("date")), QStringLiteral("day_key"), true},
                               {QStringLiteral("id"), QStringLiteral("id"), true},
                               {QStringLiteral("rowid"), QStringLiteral("row_key"), true}});
}

QString TransactionController::orderBy()
{
    // Taken from listQuery(), so the two orders cannot drift apart.
    return MoneyQuery::orderBy(listQuery().order);
}

MoneyCondition TransactionController::filterCondition() const
{
    // A row's date reads as its midnight ("MM-dd-yyyy") or its day (ISO-8601):
    // a bound later in the day leaves that day out.
    QString first = SqlDates::firstDay();
    QString last = SqlDates::lastDay();
    // A start of 5 March 09:00 makes 6 March the first day, while an end at any hour of 5 March
    // keeps that whole day.
    if (startDate)
        first = SqlDates::sortableValue(startDate->time() == QTime(0, 0) ? startDate->date() : startDate->date().addDays(1));
    if (endDate)
        last = SqlDates::sortableValue(endDate->date());
    // Narrows the picked range instead of replacing it; sortable texts compare in date order, so
    // max and min work on them. A range that ended yesterday leaves first after last, and BETWEEN
    // then matches nothing.
    if (selectedPeriod == QLatin1String("Today")) {
        const QString today = SqlDates::sortableValue(QDate::currentDate());
        first = std::max(first, today);
        last = std::min(last, today);
    }
    MoneyCondition c;
    c.add(QStringLiteral("is_deleted = 0"));
    // Added even when no date is picked: the widest bounds still drop rows whose date cannot be
    // read.
    c.add(SqlDates::readableOrIso(QStringLiteral("date")) + QStringLiteral(" BETWEEN ? AND ?"), {first, last});
    c.addSearch({QStringLiteral("entity_name"), QStringLiteral("entity_type"), QStringLiteral("type")}, searchText);
    // "Payment" takes every kind of payment (customer, supplier, salary) and
    // "Transfer" the transfers between accounts, since no row carries those
    // words alone; the other choices compare whole types.
    const QString type = selectedType.toLower();
    if (type == QLatin1String("payment"))
        c.add(QStringLiteral("type LIKE '%payment%'"));
    else if (type == QLatin1String("transfer"))
        c.add(QStringLiteral("lower(type) = 'bank to bank'"));
    else if (selectedType != QLatin1String("All"))
        c.add(QStringLiteral("lower(type) = ?"), {type});
    return c;
}

QString TransactionController::totalsFigures()
{
    // MAX with two arguments works per row in SQLite, so a negative amount counts as 0: 500, -200
    // and 300 cents sum to 800. Over no rows SUM is NULL, which totalsOf() reads as 0.
    return QStringLiteral("SUM(MAX(%1, 0)) AS income, SUM(MAX(%2, 0)) AS expenses")
        .arg(sql::cents(QStringLiteral("cash_in")), sql::cents(QStringLiteral("cash_out")));
}

TransactionController::Totals TransactionController::totalsOf(const sql::Row& figures)
{
    // list_count is not one of the sums above; the row has to bring it, and a missing one reads as
    // 0.
    return {Money::fromCents(figures.value(QStringLiteral("income")).toLongLong()),
            Money::fromCents(figures.value(QStringLiteral("expenses")).toLongLong()),
            figures.value(QStringLiteral("list_count")).toInt()};
}
