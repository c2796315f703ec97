/*
 * Keeps the one cash in hand record in step between its table, the copy in m_cash and the server.
 * Loading reads the first row or creates a zero one, and a movement adds its delta in SQL, marks
 * the row pending, and asks for a reload and an upload. Downloads pass through mergeDownloaded to
 * upsertCashInHand, which leaves a pending row alone. That sync_status decides who wins: a local
 * change stands until it is no longer pending, and after that the server's record replaces it.
 */
#include "banking/CashInHandController.h"

#include "banking/BankingColumns.h"
#include "banking/Failures.h"
#include "banking/MoneyFields.h"
#include "core/Booking.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "sync/SyncUploader.h"
#include "sync/EntityColumns.h"

#include <QJsonArray>

using MoneyFailure::fail;

namespace {

// The lowest rowid is the record. updateCashInHand picks its row by MIN(rowid), so reading and
// writing meet on the same one.
const QString kFirstRow = QStringLiteral("SELECT * FROM cash_in_hand ORDER BY rowid LIMIT 1");

} // namespace

CashInHandController::CashInHandController(QObject* parent)
    : SyncedController(parent)
{
    // The table's plan supplies the rest of the configuration. Store and reload must be replaced
    // before startSync, which takes the configuration over.
    EntitySync::Config c = BankingColumns::cashInHandTable().pullOnly(QStringLiteral("cash in hand"));
    // One record, as a list or as an object.
    c.store = [this](const DownloadResult& r) { return mergeDownloaded(r.data); };
    c.reload = [this] { return initializeCashInHand(); };
    startSync(std::move(c));
    // Marking rows after an upload changes the table, so the held copy is read again to match.
    connect(&uploader(), &SyncUploader::rowsMarked, this, &CashInHandController::reload);
    // Built at start, often before anyone signed in: the record is read (or
    // made) once someone does, and the failure kept from before goes.
    connect(&Session::instance(), &Session::changed, this, [this] {
        // A session change with a record in hand and no failure kept needs no new read.
        if (Session::instance().signedIn() && (!m_cash || !reloadFailure().isEmpty()))
            (void)initializeCashInHand(); // its outcome is kept
    });
}

CashInHandController::~CashInHandController() = default;

CashInHandController* CashInHandController::to()
{
    return Registry::find<CashInHandController>();
}

void CashInHandController::onInit()
{
    (void)initializeCashInHand(); // its outcome is kept
    syncWithServer();
}

void CashInHandController::reloadFromDatabase()
{
    (void)initializeCashInHand(); // its outcome is kept
}

Outcome CashInHandController::initializeCashInHand()
{
    // Every load says how it went: one that works clears a failure kept before.
    const Outcome loaded = loadCashInHand();
    keepReload(loaded);
    return loaded;
}

Outcome CashInHandController::loadCashInHand()
{
    try {
        // No row comes back as an empty map, which is how a missing record is told from one with a
        // zero balance.
        sql::Row row = sql::queryOne(kFirstRow);
        if (row.isEmpty()) {
            // The new record needs a branch id, which is taken from the session, so it is not made
            // before sign-in.
            if (!Session::instance().signedIn())
                return fail(QStringLiteral("Error initializing cash in hand: no signed-in user"));
            CashInHandModel zero;
            zero.server_id = ServerIdGenerator::generate();
            zero.branchId = Session::instance().branchId();
            // This zero is no change of the user's. Marked synced, it gives way to the server's
            // record in upsertCashInHand; marked pending, it would hold that record off.
            zero.sync_status = QStringLiteral("synced");
            sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) "
                                     "VALUES (?, ?, 0, 'synced')"),
                      {zero.server_id, zero.branchId});
            // The new record takes the same way through fromMap as one that was read.
            row = zero.toMap();
        }
        m_cash = CashInHandModel::fromMap(row);
        emit cashInHandChanged();
        return {};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error initializing cash in hand: "), e)};
    }
}

Result<double> CashInHandController::updateCashInHand(double delta)
{
    const auto amount = Money::finite(delta);
    if (!amount) {
        return fail(QStringLiteral("Error updating cash: the amount is not a number"));
    }
    dlog(QStringLiteral("cash is updating by ") + amount->wireOneDecimal());
    try {
        // The sum is made in the database from the stored balance, not from m_cash, which may lag
        // until the booking settles. Two movements of 10 and 5 on a balance of 100 therefore give
        // 115. ROUND holds it to cents, a NULL balance counts as 0, and RETURNING hands back the
        // new figure without a second query.
        sql::Row row = sql::queryOne(
            QStringLiteral("UPDATE cash_in_hand SET cash_in_hand = ROUND(COALESCE(cash_in_hand, 0) + ?, 2), "
                           "sync_status = 'pending' WHERE rowid = (SELECT MIN(rowid) FROM cash_in_hand) "
                           "RETURNING server_id, branchId, cash_in_hand, sync_status"),
            {amount->toDouble()});
        if (row.isEmpty()) {
            // An emptied table: the movement makes the record rather than vanish.
            if (!Session::instance().signedIn()) {
                return fail(QStringLiteral("Error updating cash: no record and no signed-in user"));
            }
            // With nothing to add to, the delta itself becomes the balance, and the row is pending
            // so that it gets uploaded.
            row = sql::queryOne(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) "
                                               "VALUES (?, ?, ?, 'pending') "
                                               "RETURNING server_id, branchId, cash_in_hand, sync_status"),
                                {ServerIdGenerator::generate(), Session::instance().branchId(), amount->toDouble()});
        }
        const CashInHandModel after = CashInHandModel::fromMap(row);
        // m_cash is not touched here; it follows once the booking settles. The result below comes
        // from the returned row, so the caller has the new balance before that.
        Booking::afterSettle(guarded(this, [this] { reload(); }), QStringLiteral("reload:cash_in_hand"));
        uploadPendingCashInHandViaSocket();
        // Stored through ROUND, so always a number.
        return Money::fromDouble(after.cash_in_hand).toDouble();
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error updating cash: "), e)};
    }
}

void CashInHandController::reload()
{
    try {
        const sql::Row row = sql::queryOne(kFirstRow);
        // With no row the last known record stays in m_cash, and the signal is still sent. Unlike
        // loadCashInHand, this creates nothing.
        if (!row.isEmpty()) {
            m_cash = CashInHandModel::fromMap(row);
            keepReload({});
        }
        emit cashInHandChanged();
    } catch (const std::exception& e) {
        // A failed read is logged and leaves both the held record and a failure kept earlier as
        // they were.
        dlog(QStringLiteral("❌ Error reading cash in hand: ") + sql::describe(e));
    }
}

// ---- sync ----------------------------------------------------------------

Outcome CashInHandController::mergeDownloaded(const QJsonValue& data)
{
    // Data that is neither a list nor an object leaves this empty, and the merge then succeeds
    // without storing anything.
    QJsonArray records;
    if (data.isArray())
        records = data.toArray();
    else if (data.isObject())
        records.append(data);
    dlog(QStringLiteral("Received ") + QString::number(records.size()) + QStringLiteral(" cash in hand records"));
    // The records are stored as one booking, and the first database failure ends the loop and is
    // returned from it. If a list holds several records with different ids, each stored one
    // replaces the one before, so the last remains.
    return Booking::run([&]() -> Outcome {
        for (const QJsonValue& v : std::as_const(records)) {
            if (!v.isObject())
                continue;
            const QVariantMap map = Columns::elementMap(v.toObject());
            try {
                CashInHandModel m = CashInHandModel::fromMap(map);
                // Replaces the amount fromMap read. An amount that cannot be read throws, and the
                // record is skipped with a log line while the others go on.
                m.cash_in_hand = MoneyFields::serverAmount(map, "cash_in_hand");
                // The server id is the key of the upsert, so a record without one has nothing to
                // be matched by.
                if (m.server_id.isEmpty())
                    continue;
                if (const Outcome stored = upsertCashInHand(m); !stored)
                    return stored;
            } catch (const MoneyFields::Unreadable& e) {
                dlog(QStringLiteral("⚠️ Skipping cash in hand record: ") + QString::fromUtf8(e.what()));
            }
        }
        return {};
    });
}

Outcome CashInHandController::upsertCashInHand(const CashInHandModel& model)
{
    try {
        const sql::Row local = sql::queryOne(kFirstRow);
        // With 150 pending here and 100 from the server, 150 stays. Success is returned because
        // waiting is no error and must not end the merge.
        if (!local.isEmpty() && local.value(QStringLiteral("sync_status")).toString() == QLatin1String("pending")) {
            dlog(QStringLiteral("⚠️ Cash in hand has an unsent change; the server's record waits"));
            return {};
        }
        const auto balance = Money::fromDouble(model.cash_in_hand).toDouble();
        const QString localSid = local.value(QStringLiteral("server_id")).toString();
        // The conflict clause below matches by server_id alone. Under a different id it would add
        // a second row, and kFirstRow would go on finding the old one, so that one is removed
        // first.
        if (!local.isEmpty() && localSid != model.server_id)
            sql::exec(QStringLiteral("DELETE FROM cash_in_hand WHERE server_id = ?"), {localSid});
        // The same id is updated in place and keeps its rowid. The last WHERE repeats the pending
        // check inside the statement itself.
        sql::exec(QStringLiteral("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) "
                                 "VALUES (?, ?, ?, 'synced') ON CONFLICT(server_id) DO UPDATE SET "
                                 "branchId = excluded.branchId, cash_in_hand = excluded.cash_in_hand, "
                                 "sync_status = 'synced' WHERE cash_in_hand.sync_status <> 'pending'"),
                  {model.server_id, model.branchId, balance});
        return {};
    } catch (const std::exception& e) {
        return Failure{sql::reasonLogged(QStringLiteral("Error upserting cash in hand: "), e)};
    }
}

