#pragma once
#include "core/Result.h"
#include "parties/LedgerView.h"
#include "parties/PartyLedgerSql.h"
#include "sync/EntitySync.h"
#include "sync/SyncedController.h"

#include <QList>

#include <optional>

// What the customers' and the suppliers' ledgers share: the one party's
// ledger a screen asked for (with its date filter, as a condition its page
// reads windows of), its re-read after a write or a sync, the soft delete,
// and the one EntitySync each side forwards its named methods to. Postings,
// uploads and downloads re-read the shown party only.
class PartyLedgerController : public SyncedController {
    Q_OBJECT
public:
    using Bound = std::optional<QDateTime>;

    ~PartyLedgerController() override;
    void reloadFromDatabase() override;

    // The rows the page lists: the shown party's, within the dates applied.
    MoneyCondition listCondition() const { return PartyLedgerSql::listed(m_side, m_view); }
    bool isLoading() const { return m_loading; }
    const Bound& fromDate() const { return m_view.from(); }
    const Bound& toDate() const { return m_view.to(); }

    void applyDateFilters(const Bound& from, const Bound& to);
    // A date picked on the ledger page, kept without filtering the listed rows.
    void setFromDate(const Bound& from) { m_view.pickFrom(from); }
    void setToDate(const Bound& to) { m_view.pickTo(to); }
    void clearDateFilters();
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteLedger(qint64 sno, qint64 partyId);

    using SyncedController::sync;

signals:
    void ledgersChanged();

protected:
    struct Setup {
        QString table; // "customer_ledger"
        QString noun;  // "customer ledger", in failures and the re-read's key
        // The page shows its progress ring while the party's rows are read.
        bool showsLoading = false;
        // The sync shows in a SyncState (the sync pill).
        bool showsSyncState = true;
    };
    // Plans: the side's. The sync is a pull named as its download; the
    // reload is the shown party's.
    struct Plans {
        UploadPlan upload;
        DownloadPlan download;
        MergePlan merge;
    };
    PartyLedgerController(PartyLedgerSql::Side side, Setup setup, Plans plans, QObject* parent);

    std::optional<qint64> shownParty() const { return m_view.party(); }
    // That party is the one shown from now on; its page reads its rows again.
    Outcome show(qint64 party);
    Outcome reloadShown();
    // The shown party re-reads after COMMIT; the pending rows are uploaded.
    void afterWrite(const std::optional<qint64>& party);

private:
    static EntitySync::Config syncConfig(const Setup& setup, Plans plans, std::function<Outcome()> reload);

    PartyLedgerSql::Side m_side;
    Setup m_setup;
    LedgerView m_view;
    bool m_loading = false;

};

// One side's ledger by its row type.
template <class Row, PartyLedgerSql::Side S>
class PartyLedgerOf : public PartyLedgerController {
protected:
    PartyLedgerOf(Setup setup, Plans plans, QObject* parent)
        : PartyLedgerController(S, std::move(setup), std::move(plans), parent)
    {
    }
};
