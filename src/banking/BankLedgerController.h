#pragma once
#include "banking/BankLedgerFlow.h"
#include "banking/BankLedgerModel.h"
#include "banking/MoneyQuery.h"
#include "banking/BankingColumns.h"
#include "sync/SyncedController.h"
#include "sync/UploadPlan.h"

#include <QDate>

#include <optional>

// The bank ledger: rows added by the bookings, the ledger of the one account a
// screen asked for (as SQL with its date filter: the screen's list and the
// report's rows), a field-compare download and an upload of every pending row
// over "bankLedgers". It holds no rows and no totals: the screen reads a page
// at a time and sums its totals aside (BankLedgerFlow::totalsSql).
// Postings, uploads and downloads on other accounts leave the shown figures alone.
class BankLedgerController : public SyncedController, public PlansOf<&BankingColumns::ledgerTable> {
    Q_OBJECT
public:
    explicit BankLedgerController(QObject* parent = nullptr);
    ~BankLedgerController() override;

    // Start hook: downloads the branch's ledger rows.
    void onInit() override;

    // The shown account's rows the date filter lets through (what the screen
    // pages through and sums aside; none without an account).
    MoneyCondition listCondition() const;
    // The shown account's rows within the day bounds, newest first, for a report to read.
    MoneyQuery::MoneyRows reportRows() const;
    // The page's list: every column, oldest first (day, time of day, id), keyed by rowid.
    static ListQuery listQuery(bool newestFirst = false);
    std::optional<qint64> shownAccount() const { return m_account; }
    std::optional<QDate> fromDate() const { return m_from; }
    std::optional<QDate> toDate() const { return m_to; }

    // Stores a pending row (an id and a server_id of its own when it has none;
    // amounts rounded to cents). Inside a booking the lists follow after COMMIT.
    Outcome addLedger(const BankLedgerModel& model);
    // That account is the one shown from now on.
    Outcome fetchLedgerByBankId(qint64 bankId);
    // A row another device changed, as stored: the shown account's figures are
    // read again (it may have joined or left it).
    void applyPushedLedger(const BankLedgerModel& stored);
    void applyDateFilters(const std::optional<QDate>& from, const std::optional<QDate>& to);
    void clearDateFilters();
    // Soft-deletes the one row with that id, pending, so the deletion is uploaded.
    Outcome deleteLedger(qint64 id);

    void syncBankLedgersWithServer(Done done = {}) { syncWithServer(std::move(done)); }
    // Uploads the pending rows of every account.
    void uploadPendingBanksViaSocket() { upload(); }


signals:
    void ledgersChanged();
    // A download failed; the text is the toast's ("Sync failed: ...").
    void syncFailed(const QString& message);

private:
    MoneyCondition accountCondition() const;
    void reloadShown();

    std::optional<qint64> m_account;
    std::optional<QDate> m_from;
    std::optional<QDate> m_to;
};
