/*
 * Keeps one party's ledger on show and in step with the database. Writes, date filters and the
 * sync's reload lead to ledgersChanged(), on which the page reads its rows again through the
 * condition built from m_view. A write also starts an upload, whichever party it touched.
 */
#include "parties/PartyLedgerController.h"

#include "core/Booking.h"
#include "parties/PartyWrites.h"

PartyLedgerController::PartyLedgerController(PartyLedgerSql::Side side, Setup setup, Plans plans, QObject* parent)
    : SyncedController(parent)
    , m_side(side)
    , m_setup(std::move(setup))
{
    // Reads m_setup because the setup parameter has already been moved from.
    startSync(syncConfig(m_setup, std::move(plans), [this] { return reloadShown(); }));
}

PartyLedgerController::~PartyLedgerController() = default;

EntitySync::Config PartyLedgerController::syncConfig(const Setup& setup, Plans plans, std::function<Outcome()> reload)
{
    EntitySync::Config c;
    // Copied before the download plan is moved away below.
    c.name = plans.download.name;
    c.cycle = EntitySync::Cycle::PullOnly; // the start hooks upload on their own
    c.showsState = setup.showsSyncState;
    c.upload = std::move(plans.upload);
    c.download = std::move(plans.download);
    c.merge = std::move(plans.merge);
    c.reload = std::move(reload);
    return c;
}

void PartyLedgerController::reloadFromDatabase()
{
    keepReload(reloadShown());
}

void PartyLedgerController::afterWrite(const std::optional<qint64>& party)
{
    // A write to another party changes nothing on the page, so only the shown one is re-read.
    if (party && m_view.shows(*party)) {
        Booking::afterSettle(guarded(this, [this] { keepReload(reloadShown()); }), m_setup.noun + QStringLiteral(" reload"));
    }
    upload();
}

Outcome PartyLedgerController::show(qint64 party)
{
    m_loading = true;
    // Sent while m_loading is still true; the second signal follows once it is false again.
    if (m_setup.showsLoading)
        emit ledgersChanged(); // the page shows its progress ring in place of the history
    m_view.show(party);
    m_loading = false;
    emit ledgersChanged();
    return {};
}

Outcome PartyLedgerController::reloadShown()
{
    // With no party shown there is nothing to read, which counts as success.
    if (const auto shown = m_view.party())
        return show(*shown);
    return {};
}

void PartyLedgerController::applyDateFilters(const Bound& from, const Bound& to)
{
    m_view.setBounds(from, to);
    emit ledgersChanged();
}

void PartyLedgerController::clearDateFilters()
{
    applyDateFilters(std::nullopt, std::nullopt);
}

Outcome PartyLedgerController::deleteLedger(qint64 sno, qint64 partyId)
{
    Outcome deleted = PartyWrites::softDelete(m_setup.table, QStringLiteral("sno"), sno, m_setup.noun);
    if (deleted)
        afterWrite(partyId);
    return deleted;
}
