/*
 * Keeps the shown account and its two day bounds, and turns them into the SQL conditions that the
 * list and the report query with; the rows themselves stay in the database. A write goes to
 * bank_ledger as pending, then listeners are told through ledgersChanged and an upload is
 * requested. Choosing an account or a bound only changes that state and emits the same signal, and
 * a reload after a push or a deletion takes the same path.
 */
#include "banking/BankLedgerController.h"

#include "banking/BankingColumns.h"
#include "core/Money.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/SqlDates.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"


using MoneyFailure::fail;

BankLedgerController::BankLedgerController(QObject* parent)
    : SyncedController(parent)
{
    // The account a screen asked for stays shown.
    startPullOnly(QStringLiteral("bank ledgers"), uploadPlan(), downloadPlan(), mergePlan(), [this]() -> Outcome {
        reloadShown();
        return {};
    });
    connect(&sync(), &EntitySync::finished, this, [this](const Outcome& o) {
        // A successful finish raises no signal here; only a failure reaches the screen.
        if (!o.ok())
            emit syncFailed(QStringLiteral("Sync failed: ") + o.error());
    });
}

BankLedgerController::~BankLedgerController() = default;

void BankLedgerController::onInit()
{
    syncBankLedgersWithServer();
}

// Works on a copy, so the caller's model never learns the id or server_id generated here. Every
// refusal comes before the INSERT, so a failed call leaves no row, no signal and no upload.
Outcome BankLedgerController::addLedger(const BankLedgerModel& model)
{
    BankLedgerModel row = model;
    // Both figures are checked before either is used: a NaN or an infinity would otherwise spoil
    // every later sum over the column.
    const auto amount = Money::finite(model.amount);
    const auto balance = Money::finite(model.balance);
    if (!amount || !balance)
        return fail(QStringLiteral("Error adding ledger: an amount is not a number"));
    if (!row.bank_account_id)
        return fail(QStringLiteral("Error adding ledger: no bank account"));
    row.amount = amount->toDouble();
    row.balance = balance->toDouble();
    // An id of 0 and an empty server_id count as missing; values the caller already set are kept.
    if (row.id == 0)
        row.id = UniqueIdGenerator::generate();
    if (!row.server_id || row.server_id->isEmpty())
        row.server_id = ServerIdGenerator::generate();
    if (row.branchId == 0)
        row.branchId = Session::instance().branchId();
    row.sync_status = QStringLiteral("pending");
    row.updated_at = TimeUtil::nowUtcIso();
    // Both sides are optionals, and the row's is known to be set here, so with no account shown
    // this is false.
    const bool shown = m_account == row.bank_account_id;
    try {
        // Thirteen columns but twelve bound values, because sync_status is written as a literal;
        // keep the bind order in step when adding a column.
        sql::exec(
            QStringLiteral("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, "
                           "amount, balance, description, transaction_date, transaction_time, is_deleted, "
                           "sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
            {row.id, Fields::bind(row.server_id), row.branchId, Fields::bind(row.bank_account_id), row.transaction_type,
             row.amount, row.balance, row.description, row.transaction_date, row.transaction_time, row.is_deleted,
             row.updated_at});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error adding ledger: "), e)};
    }
    if (shown) {
        // Listeners answer the signal by querying again, so it must wait until the row is settled.
        Booking::afterSettle(guarded(this, [this] { emit ledgersChanged(); }), QStringLiteral("bank_ledger shown"));
    }
    uploadPendingBanksViaSocket();
    return {};
}

ListQuery BankLedgerController::listQuery(bool newestFirst)
{
    // The stored "MM-dd-yyyy" text would sort 01-05-2025 before 12-31-2024, hence the readable
    // keys. id and then rowid break ties, so pages neither repeat nor skip a row, and one flag
    // turns all four keys together.
    return MoneyQuery::listOf(QStringLiteral("bank_ledger"),
                              {{SqlDates::readable(QStringLiteral("transaction_date")), QStringLiteral("day_key"), newestFirst},
                               {SqlDates::readableTime(QStringLiteral("transaction_time")), QStringLiteral("time_key"), newestFirst},
                               {QStringLiteral("id"), QStringLiteral("id"), newestFirst},
                               {QStringLiteral("rowid"), QStringLiteral("row_key"), newestFirst}});
}

MoneyCondition BankLedgerController::accountCondition() const
{
    MoneyCondition c;
    c.add(QStringLiteral("bank_account_id = ? AND is_deleted = 0"), {m_account.value_or(0)});
    // The key spelled as the index has it, so the account's rows come in order.
    c.add(SqlDates::readable(QStringLiteral("transaction_date")) + QStringLiteral(" >= ''"));
    return c;
}

MoneyCondition BankLedgerController::listCondition() const
{
    // An open side is filled with the first or last day, so one BETWEEN serves either bound or
    // both, ends included. From 2025-03-01 alone runs from that day to lastDay().
    MoneyCondition c = accountCondition();
    // With a bound, a day that doesn't read is left out.
    if (m_from || m_to)
        c.add(SqlDates::readable(QStringLiteral("transaction_date")) + QStringLiteral(" BETWEEN ? AND ?"),
              {m_from ? SqlDates::sortableValue(*m_from) : SqlDates::firstDay(), m_to ? SqlDates::sortableValue(*m_to) : SqlDates::lastDay()});
    return c;
}

MoneyQuery::MoneyRows BankLedgerController::reportRows() const
{
    return {QStringLiteral("bank_ledger"), listCondition(), MoneyQuery::orderBy(listQuery(true).order)};
}

Outcome BankLedgerController::fetchLedgerByBankId(qint64 bankId)
{
    // Nothing is read here. The signal goes out even for the account already shown, which
    // reloadShown() relies on, and the date bounds carry over from the previous account.
    m_account = bankId;
    emit ledgersChanged();
    return {};
}

void BankLedgerController::applyPushedLedger(const BankLedgerModel&)
{
    // The row may have joined or left the shown account; nothing says which it was before.
    if (m_account)
        reloadShown();
}

void BankLedgerController::applyDateFilters(const std::optional<QDate>& from, const std::optional<QDate>& to)
{
    m_from = from;
    m_to = to;
    emit ledgersChanged();
}

void BankLedgerController::clearDateFilters()
{
    applyDateFilters(std::nullopt, std::nullopt);
}

Outcome BankLedgerController::deleteLedger(qint64 id)
{
    // The is_deleted = 0 test makes a second deletion of the same id fail instead of stamping and
    // uploading the row again. The account's balance isn't touched here.
    try {
        const int n = sql::exec(QStringLiteral("UPDATE bank_ledger SET is_deleted = 1, sync_status = 'pending', "
                                               "updated_at = ? WHERE id = ? AND is_deleted = 0"),
                                {TimeUtil::nowUtcIso(), id});
        if (n == 0)
            return fail(QStringLiteral("Error deleting ledger: no live row with id ") + QString::number(id));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting ledger: "), e)};
    }
    // Only the id is known, not the row's account, so the shown account is announced again in any
    // case.
    Booking::afterSettle(guarded(this, [this] { reloadShown(); }));
    uploadPendingBanksViaSocket();
    return {};
}

void BankLedgerController::reloadShown()
{
    if (m_account)
        keepReload(fetchLedgerByBankId(*m_account));
}
