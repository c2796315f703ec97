/*
 * Keeps the signed-in branch's live bank accounts in memory and writes account changes to the
 * bank_accounts table. fetchBanks replaces the list and emits banksChanged; searches filter that
 * list, while fetchBankById goes to the table. Each add, update, delete and balance change marks
 * its row pending and ends in reloadAfterWrite, which queues a reload and starts the upload of
 * pending rows. m_listedBranch remembers whose accounts are listed, so that a session change can
 * tell whether a new read is needed.
 */
#include "banking/BankController.h"

#include "banking/BankingColumns.h"
#include "core/Money.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "sync/SyncUploader.h"

#include <algorithm>

using MoneyFailure::fail;

BankController::BankController(QObject* parent)
    : SyncedController(parent)
{
    startPullOnly(QStringLiteral("banks"), uploadPlan(), downloadPlan(), mergePlan(), [this] { return fetchBanks(); });
    connect(&uploader(), &SyncUploader::rowsMarked, this, [this] { keepReload(fetchBanks()); });
    // Built at start, often before anyone signed in: the branch's accounts
    // are read once someone does, and dropped when they sign out.
    // A token renewal publishes the same user again: only another branch reads.
    connect(&Session::instance(), &Session::changed, this, [this] {
        // An empty m_listedBranch differs from every branch, so the first sign-in reads as well.
        // fetchBanks sets it only on success, so after a failed first read the next session change
        // tries again.
        const Session& session = Session::instance();
        if (session.signedIn() && m_listedBranch != session.branchId()) {
            keepReload(fetchBanks());
        } else if (!session.signedIn() && m_listedBranch) {
            // Without the reset, signing in again to the same branch would look already listed and
            // the list would stay empty.
            m_listedBranch.reset();
            m_banks.clear();
            emit banksChanged();
        }
    });
}

BankController::~BankController() = default;

void BankController::onInit()
{
    // fetchBanks fails without a user, so the read waits for the sign-in handled in the
    // constructor.
    if (Session::instance().signedIn())
        keepReload(fetchBanks());
    syncWithServer();
}

void BankController::reloadFromDatabase()
{
    keepReload(fetchBanks());
}

void BankController::setSearchText(const QString& text)
{
    // The table is not read again: the signal tells listeners that filteredBanks may now give
    // another result.
    m_searchText = text;
    emit banksChanged();
}

QList<BanksModel> BankController::filteredBanks() const
{
    return filteredBanks(m_searchText);
}

QList<BanksModel> BankController::filteredBanks(const QString& text) const
{
    // An empty search text keeps every account that has a name or a number, because every string
    // contains the empty one.
    const QString q = text.toLower();
    QList<BanksModel> out;
    for (const BanksModel& b : m_banks) {
        if ((b.bank_name && b.bank_name->toLower().contains(q)) || (b.account_no && b.account_no->contains(q)))
            out.append(b);
    }
    return out;
}

Outcome BankController::fetchBanks()
{
    if (!Session::instance().signedIn())
        return fail(QStringLiteral("Error fetching banks: no signed-in user"));
    try {
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("SELECT * FROM bank_accounts WHERE is_deleted = 0 AND branchId = ? ORDER BY rowid"),
            {Session::instance().branchId()});
        // Built aside and moved in once all rows are read, so an exception leaves the old list and
        // its branch in place.
        QList<BanksModel> list;
        for (const sql::Row& r : rows)
            list.append(BanksModel::fromMap(r));
        m_banks = std::move(list);
        m_listedBranch = Session::instance().branchId();
        emit banksChanged();
        return {};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error fetching banks: "), e)};
    }
}

void BankController::applyPushedAccount(const BanksModel& stored)
{
    // Only a live account of the signed-in user's branch belongs in the list. This decides below
    // whether the pushed account is shown or taken out.
    const bool listed = stored.is_deleted.value_or(0) == 0 && Session::instance().signedIn()
        && stored.branchId == Session::instance().branchId();
    const auto same = [&](const BanksModel& b) { return b.server_id == stored.server_id; };
    // Four cases follow: a known account is replaced, or erased if it is now deleted or in another
    // branch; an unknown one is appended, or ignored without a signal if it does not belong.
    const auto it = std::find_if(m_banks.begin(), m_banks.end(), same);
    if (it != m_banks.end() && listed)
        *it = stored;
    else if (it != m_banks.end())
        m_banks.erase(it);
    else if (listed)
        m_banks.append(stored);
    else
        return;
    emit banksChanged();
}

Result<BanksModel> BankController::fetchBankById(qint64 id)
{
    try {
        // Asks the table, not m_banks, which lags behind until the queued reload has run. The
        // branch is not part of the condition, so an account of another branch is found too.
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM bank_accounts WHERE id = ? AND is_deleted = 0"), {id});
        if (row.isEmpty()) {
            return fail(QStringLiteral("No bank account with id ") + QString::number(id));
        }
        return BanksModel::fromMap(row);
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error reading bank account: "), e)};
    }
}

void BankController::reloadAfterWrite()
{
    // Waits for the booking to settle, since a reload in the middle could list amounts that a
    // rollback then takes back. The session is asked when the reload runs, as the user may have
    // signed out by then.
    Booking::afterSettle(guarded(this,
                                 [this] {
                                     if (Session::instance().signedIn())
                                         keepReload(fetchBanks());
                                 }),
                         QStringLiteral("reload:bank_accounts"));
    uploadPendingBanksViaSocket();
}

Result<double> BankController::changeBankBalanceById(qint64 id, double delta)
{
    // Stops NaN and infinity before they reach the stored balance, where later additions could not
    // repair them.
    const auto amount = Money::finite(delta);
    if (!amount) {
        return fail(QStringLiteral("Error updating bank balance: the amount is not a number"));
    }
    try {
        // The sum is made in SQL from the stored amount, so a stale list or dialog cannot
        // overwrite it. A null amount counts as 0, and ROUND keeps two decimals: 1000.10 with a
        // delta of -200.05 is stored as 800.05. RETURNING hands back the new balance without a
        // second read.
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("UPDATE bank_accounts SET amount = ROUND(COALESCE(amount, 0) + ?, 2), sync_status = 'pending', "
                           "updated_at = ? WHERE id = ? AND is_deleted = 0 RETURNING amount"),
            {amount->toDouble(), TimeUtil::nowUtcIso(), id});
        if (rows.size() != 1) {
            // More than one live row under one id would move several balances:
            // the caller's booking rolls them back.
            return fail(QStringLiteral("Error updating bank balance: ")
                     + (rows.isEmpty() ? QStringLiteral("no live account with id ") : QStringLiteral("several accounts with id "))
                     + QString::number(id));
        }
        reloadAfterWrite();
        // Stored through ROUND, so always a number.
        return Money::fromDouble(Fields::toDouble(rows.first().value(QStringLiteral("amount")), 0.0)).toDouble();
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating bank balance: "), e)};
    }
}

namespace {
// What the documents have room for; the account form checks the same.
Outcome withinBounds(const BanksModel& b)
{
    // A missing text is checked as an empty one. This is about length; that the fields are filled
    // in is checked by BankAccountForm.
    return TooLong::check({{tk("bank_name"), b.bank_name.value_or(QString())},
                           {tk("account_number"), b.account_no.value_or(QString()), TextBounds::code}});
}
} // namespace

Outcome BankController::addBank(const BanksModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    // A copy, because gaps are filled in below. An id the caller has set is kept, which
    // BankAccountForm relies on: its ledger row points to that id.
    BanksModel b = model;
    const auto amount = Money::finite(model.amount);
    if (!amount)
        return fail(QStringLiteral("Error inserting bank: the amount is not a number"));
    b.amount = amount->toDouble();
    if (b.id == 0)
        b.id = UniqueIdGenerator::generate();
    if (!b.server_id || b.server_id->isEmpty())
        b.server_id = ServerIdGenerator::generate();
    if (b.branchId == 0)
        b.branchId = Session::instance().branchId();
    if (!b.updated_at || b.updated_at->isEmpty())
        b.updated_at = TimeUtil::nowUtcIso();
    try {
        // The status is written as 'pending' whatever the model says, so the new row counts as not
        // yet uploaded.
        sql::exec(QStringLiteral("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, "
                                 "opening_date, is_deleted, sync_status, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                  {b.id, Fields::bind(b.server_id), b.branchId, Fields::bind(b.bank_name), Fields::bind(b.account_no),
                   b.amount, Fields::bind(b.opening_date), b.is_deleted.value_or(0), Fields::bind(b.updated_at)});
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error inserting bank: "), e)};
    }
    reloadAfterWrite();
    return {};
}

Outcome BankController::updateBank(const BanksModel& model)
{
    if (Outcome fits = withinBounds(model); !fits)
        return fits;
    try {
        // model.amount is not written, so saving a form cannot undo a booking made meanwhile;
        // changeBankBalanceById moves the balance. The model's updated_at is passed over for the
        // current time, and a missing is_deleted is stored as 0.
        const int n = sql::exec(
            QStringLiteral("UPDATE bank_accounts SET bank_name = ?, account_no = ?, opening_date = ?, "
                           "is_deleted = ?, sync_status = 'pending', updated_at = ? WHERE id = ?"),
            {Fields::bind(model.bank_name), Fields::bind(model.account_no), Fields::bind(model.opening_date),
             model.is_deleted.value_or(0), TimeUtil::nowUtcIso(), model.id});
        // No row matched the id. Reported as a failure so that a surrounding booking does not go
        // on to move money.
        if (n == 0)
            return fail(QStringLiteral("Error updating bank: no account with id ") + QString::number(model.id));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating bank: "), e)};
    }
    reloadAfterWrite();
    return {};
}

Outcome BankController::deleteBank(qint64 id)
{
    try {
        // The row stays in the table with its flag set, so the deletion can be uploaded like any
        // other pending change. Deleting the same account twice fails the second time, because the
        // condition asks for a live row.
        const int n = sql::exec(QStringLiteral("UPDATE bank_accounts SET is_deleted = 1, sync_status = 'pending', "
                                               "updated_at = ? WHERE id = ? AND is_deleted = 0"),
                                {TimeUtil::nowUtcIso(), id});
        if (n == 0)
            return fail(QStringLiteral("Error deleting bank: no live account with id ") + QString::number(id));
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error deleting bank: "), e)};
    }
    // Reached only when a row was changed; the queued reload then drops the account from the list,
    // as fetchBanks reads live rows only.
    reloadAfterWrite();
    return {};
}
