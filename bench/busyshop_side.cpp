/*
 * Saves one sale at the till beside each of several longer jobs and records how long the window
 * was held. child() describes the jobs as Work entries and takes them in turn: fill the cart,
 * start the job, give it a lead, save, let the job go and wait for its end. The jobs' callbacks
 * share child()'s local variables by reference, so each job has to end before the next begins and
 * before child() returns. print() reads the figures back by position, in the order child() put
 * them.
 */
#include "busyshop_side.h"

#include "BenchKit.h"
#include "ShopData.h"
#include "busyshop_plain.h"
#include "busyshop_reports.h"
#include "busyshop_till.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Registry.h"
#include "documents/ReportProgress.h"
#include "products/ProductLedgerController.h"
#include "sales/SalesCardsController.h"
#include "sales/SalesController.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/TillSaver.h"
#include "sync/RowMerger.h"
#include "widgets/ScreenTable.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QJsonArray>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace BusyShopSide {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;

// The row text in print() and in busyshop_table.cpp spells out 100,000 by itself, so a change here
// has to be made there too.
constexpr int kMergedRows = 100000;

// Work that runs beside the till: started, then asked whether it still runs;
// once the sale is saved, it may be let go (a report is cancelled).
struct Work {
    const char* key;
    int leadMs; // how long it runs before the sale is saved
    std::function<void()> start;
    std::function<bool()> running;
    // Does nothing by default, so the card read and the merge run to their own end.
    std::function<void()> letGo = [] {};
};

ReportProgress* progressShown(QWidget* window)
{
    for (ReportProgress* p : window->findChildren<ReportProgress*>())
        if (p->isVisible())
            return p;
    return nullptr;
}

// The rows a download of the product ledger brings: the shop's first rows,
// each newer on the server than here (the update path of the merge).
QJsonArray newerLedgerRows()
{
    // One stamp, the current UTC time, serves all the rows.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonArray rows;
    for (int i = 0; i < kMergedRows; ++i) {
        QJsonObject o = ShopData::ledgerRow(i, 100000, 1);
        o["updated_at"] = now;
        rows.append(o);
    }
    return rows;
}

// Turns the event loop instead of sleeping, so timers, queued results and repaints go on while it
// waits. It returns when busy() turns false or maxMs is over, and does not tell the caller which.
void waitWhile(const std::function<bool()>& busy, int maxMs)
{
    QElapsedTimer t;
    t.start();
    while (busy() && t.elapsed() < maxMs)
        BusyShopFigures::turn();
}

} // namespace

int child(QWidget* window, const std::function<bool(int)>& open)
{
    window->resize(1920, 1080);
    BusyShopFigures::turn();
    open(ScreenTable::SaleInvoice);
    BenchKit::turnFor(1500);
    auto* till = window->findChild<SalesInvoiceScreen*>();
    // open()'s own answer is not used: finding the till is the check that the screen came up.
    if (!till)
        return 1;
    SalesInvoiceScreenState* state = till->state();

    BusyShopReports::Writer reports(window);
    QElapsedTimer reportStarted;
    // A report runs while its progress window shows (which it does at once), or
    // until its file is there.
    const auto report = [&](const char* key) {
        // key is captured by value because report()'s parameter is gone once report() has
        // returned; the writer and the clock are child()'s own and outlive the call.
        return [&, key] {
            reportStarted.start();
            reports.start(key);
        };
    };
    // For its first 2 s a report counts as running even with no progress window, so the wait after
    // a cancel lasts until at least 2 s after the start.
    const auto writing = [&] { return progressShown(window) || reportStarted.elapsed() < 2000; };
    const auto cancel = [&] {
        // A report that has already closed its progress window leaves nothing to cancel.
        if (ReportProgress* p = progressShown(window))
            p->cancelButton()->click();
    };
    auto* cards = Registry::find<SalesCardsController>();
    // Built once before the loop, so making the rows costs neither the sale's hold nor the merge's
    // time.
    const QJsonArray merged = newerLedgerRows();
    auto mergeContext = std::make_unique<QObject>();
    bool merging = false;
    MergeStats mergeStats;

    const Work works[] = {
        {"side.productledger", 300, report("report.productledger"), writing, cancel},
        {"side.cashbook", 300, report("report.cashbook"), writing, cancel},
        {"side.journal", 300, report("report.journal"), writing, cancel},
        {"side.cards", 10,
         [&] {
             // Announces replaced sales rows before asking for the figures. The returned figures
             // are dropped: what matters is the read, which linesLoading() follows.
             emit Registry::find<SalesController>()->rowsReplaced();
             (void)cards->lineFigures();
         },
         [&] { return cards->linesLoading(); }},
        {"side.merge", 300,
         [&] {
             // Set before the call, so that a callback arriving during it is not overwritten and
             // the wait cannot hang on a finished merge.
             merging = true;
             RowMerger::mergeInBatches(ProductLedgerController::mergePlan(), merged, mergeContext.get(), {},
                                       [&](const MergeStats& s) {
                                           mergeStats = s;
                                           merging = false;
                                       });
         },
         [&] { return merging; }},
    };
    // The home cards' first read, started at the dashboard, ends first.
    waitWhile([&] { return cards->linesLoading(); }, 600000);
    for (const Work& w : works) {
        BusyShopTill::addByCode(state, BusyShopTill::kLines);
        // Counted before the save, because an empty cart alone does not prove a booking: a cart
        // that never filled would look the same afterwards.
        const int lines = int(state->cartItems().size());
        QElapsedTimer ran;
        ran.start();
        w.start();
        // Ends early when the job finishes within its lead. With a lead of 300 ms the sale is
        // saved about 300 ms after the start, or sooner if the job is done.
        waitWhile([&] { return w.running() && ran.elapsed() < w.leadMs; }, w.leadMs);
        // Asked right before the save, since a job that has ended by now leaves the sale with
        // nothing beside it.
        const bool overlapped = w.running();
        const Hold sale = measure([&] { till->saver()->save(false); }, 2000);
        const bool saved = lines == BusyShopTill::kLines && state->cartItems().isEmpty();
        w.letGo();
        // Waits up to an hour for the job to end, so that it does not slow the next sale as well.
        waitWhile(w.running, 3600000);
        // Spans the lead, the sale and the wait after it; for a report it is the time until the
        // cancel took effect, not the time for a full report.
        const double workMs = BenchKit::ms(ran);
        // The order is a contract: hold, plain reference, saved, overlapped, the job's time, the
        // save call's own time. print() and besides() in busyshop_table.cpp pick the values by
        // index.
        put(w.key, {sale.longest, BusyShopPlain::median(BusyShopPlain::sale, BusyShopTill::kLines), saved ? 1.0 : 0.0,
                    overlapped ? 1.0 : 0.0, workMs, sale.call});
        // Leftover lines would otherwise still be in the cart when the next job's sale is rung up.
        if (!saved)
            state->resetInvoice();
    }
    // A merge that went wrong is reported but does not fail the child; the third figure below
    // carries it to the parent.
    if (mergeStats.stopped || mergeStats.rolledBack || mergeStats.failed > 0)
        std::fprintf(stderr, "the merge: %d updated, %d failed%s%s\n", mergeStats.updated, mergeStats.failed,
                     mergeStats.stopped ? ", stopped" : "", mergeStats.rolledBack ? ", rolled back" : "");
    put("side.mergerows", {double(mergeStats.updated + mergeStats.inserted), double(mergeStats.failed),
                           mergeStats.stopped || mergeStats.rolledBack ? 1.0 : 0.0});
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    const std::pair<const char*, const char*> rows[] = {
        {"side.productledger", "sale during the product ledger report (vs rows)"},
        {"side.cashbook", "sale during the cash book report (vs rows)"},
        {"side.journal", "sale during the journal report (vs rows)"},
        {"side.cards", "sale during a read of the home cards (vs rows)"},
        {"side.merge", "sale during a merge of 100,000 rows (vs rows)"}};
    for (const auto& [key, what] : rows) {
        const QList<double> l = BusyShopFigures::get(figures, key, 6);
        BenchKit::printRow(what, l[0], l[1], "ms", "no hold over 100 ms, saved");
        std::printf("    (%s; the other work %s when it was saved, ran %.0f ms (a report is cancelled after the sale); "
                    "the call itself %.0f ms)\n",
                    l[2] > 0 ? "saved" : "NOT SAVED", l[3] > 0 ? "still ran" : "HAD ENDED", l[4], l[5]);
    }
    // Rows written, rows failed, and a flag that is 1 when the merge stopped or rolled back.
    const QList<double> m = BusyShopFigures::get(figures, "side.mergerows", 3);
    std::printf("    (the merge wrote %.0f rows, %.0f failed%s)\n", m[0], m[1], m[2] > 0 ? ", and it STOPPED" : "");
}

} // namespace BusyShopSide
