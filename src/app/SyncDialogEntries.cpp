/*
 * Fills the sync dashboard with a fixed list of entries, each pairing a key and a label with a
 * callback that finds its controller in the Registry and starts a server sync. A callback reports
 * through the Answer it is given: empty for success, a Failure for an error. The shop, bank and
 * bank ledger callbacks first ask whether a sync is running and, if so, listen to that one; the
 * product and supplier callbacks call their controllers straight away.
 */
#include "app/SyncDialogEntries.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "core/Registry.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "products/ProductsController.h"
#include "settings/ShopDetailsController.h"
#include "shell/home/SyncDashboard.h"

#include <memory>

namespace SyncDialogEntries {
namespace {

using Answer = SyncDashboard::Answer;

// A controller that is already syncing refuses a second run; the entry waits
// for the running one instead and answers with its outcome.
template <class Source, class Signal>
void joinRunning(Source* source, Signal changed, std::function<QString()> status, const Answer& answer)
{
    // Holds copies of status and answer, because it can run long after joinRunning has returned.
    // True means the answer has been given; a status other than "synced" or "error" means keep
    // waiting.
    const auto settled = [status, answer]() {
        const QString s = status();
        if (s == QLatin1String("synced"))
            answer({});
        else if (s == QLatin1String("error"))
            answer(Failure{QStringLiteral("the running sync failed")});
        else
            return false;
        return true;
    };
    // Checked before connecting, since a run that has already ended may send no further signal.
    if (settled())
        return;
    // The lambda needs the handle to disconnect itself, but connect returns it only once the
    // lambda exists. The shared pointer lets it be filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(source, changed, source, [connection, settled] {
        // Without the disconnect, the next sync of the same controller would answer this entry a
        // second time.
        if (settled())
            QObject::disconnect(*connection);
    });
}

template <class Controller>
void runOrJoin(Controller* c, SyncState& state, const std::function<void(Controller*, Answer)>& run, const Answer& answer)
{
    // The status lambda keeps a reference to state. The SyncState is also sender and context of
    // the connection, so the connection ends when it is destroyed.
    if (state.isSyncing())
        joinRunning(&state, &SyncState::changed, [&state] { return state.syncStatus(); }, answer);
    else
        run(c, answer);
}

} // namespace

void registerAll()
{
    QList<SyncDashboard::Entry> entries;
    entries << SyncDashboard::Entry{
        QStringLiteral("business"), QStringLiteral("business_settings"), Icons::Kind::Store, [](Answer answer) {
            // Looked up when the entry runs, so registering the entries builds no controller. The
            // shop has its own status and signal instead of a SyncState, hence no runOrJoin.
            auto* shop = Registry::find<ShopDetailsController>();
            if (shop->isSyncing())
                joinRunning(shop, &ShopDetailsController::syncChanged, [shop] { return shop->syncStatus(); }, answer);
            else
                shop->syncWithServer(answer);
        }};
    entries << SyncDashboard::Entry{
        QStringLiteral("bank"), QStringLiteral("bank_accounts"), Icons::Kind::Bank, [](Answer answer) {
            auto* banks = Registry::find<BankController>();
            runOrJoin<BankController>(banks, banks->syncState(),
                                      [](BankController* c, Answer a) { c->syncWithServer(std::move(a)); }, answer);
        }};
    entries << SyncDashboard::Entry{
        QStringLiteral("ledger"), QStringLiteral("bank_ledgers"), Icons::Kind::Wallet,
        [](Answer answer) {
            auto* ledger = Registry::find<BankLedgerController>();
            runOrJoin<BankLedgerController>(
                ledger, ledger->syncState(),
                [](BankLedgerController* c, Answer a) { c->syncBankLedgersWithServer(std::move(a)); }, answer);
        },
        true};
    // These join a running sync themselves.
    entries << SyncDashboard::Entry{QStringLiteral("products"), QStringLiteral("products"), Icons::Kind::Store,
                                    [](Answer answer) { Registry::find<ProductsController>()->syncWithServer(answer); },
                                    true};
    entries << SyncDashboard::Entry{QStringLiteral("suppliers"), QStringLiteral("suppliers"), Icons::Kind::Store,
                                    [](Answer answer) { Registry::find<SupplierController>()->syncWithServer(answer); },
                                    true};
    entries << SyncDashboard::Entry{
        QStringLiteral("supplier_ledgers"), QStringLiteral("supplier_ledgers"), Icons::Kind::Store,
        [](Answer answer) { Registry::find<SupplierLedgerController>()->syncWithServer(answer); }, true};
    SyncDashboard::setEntries(std::move(entries));
}

} // namespace SyncDialogEntries
