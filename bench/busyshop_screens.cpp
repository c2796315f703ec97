/*
 * Opens the shop's screens one after another in one process and takes the window's longest hold
 * for each step, ending with the product ledger. child() keeps a fixed order, as each step starts
 * on the page the one before left open, and puts its results under a key. print() works later on
 * the collected figures and reads the same keys back. Both walk listScreens(), so the list
 * screens' keys agree between them.
 */
#include "busyshop_screens.h"

#include "BenchKit.h"
#include "busyshop_plain.h"

#include "products/ui/ProductLedgerScreen.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>

namespace BusyShopScreens {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;
using BusyShopFigures::turn;

// About 16.7 ms, the reference set beside the holds in print(); the aim named in those rows is 100
// ms, not a frame.
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kSettleMs = 1500;

// The search box the page shows (its hint asks for a search).
QLineEdit* searchBox(QWidget* window)
{
    // Pages opened earlier may still be children of the window, so a hidden box does not count;
    // the first visible match is taken.
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisible() && e->placeholderText().contains(QLatin1String("search"), Qt::CaseInsensitive))
            return e;
    return nullptr;
}

// Typed as a keyboard types it, a key a turn.
void type(QWidget* into, const QString& text)
{
    into->setFocus();
    for (const QChar c : text) {
        // The key code is 0 because a line edit inserts the event's text, not its code.
        // sendEvent() delivers before it returns, so both events can live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(into, &press);
        QApplication::sendEvent(into, &release);
        // Lets the work one key set off run before the next key comes.
        turn();
    }
}

} // namespace

// Built at the first call and kept, so the reference stays valid. The everyday operations in
// busyshop_table.cpp take their "open." keys from here too, so a new entry shows up there as well.
const QList<Screen>& listScreens()
{
    static const QList<Screen> screens = {
        {ScreenTable::Expenses, "expenses", "expenses"},
        {ScreenTable::CashFlow, "cashbook", "cash book"},
        {ScreenTable::Transactions, "journal", "journal"},
        {ScreenTable::Employees, "employees", "employees"},
        {ScreenTable::Customers, "customers", "customers"},
        {ScreenTable::Suppliers, "suppliers", "suppliers"},
        {ScreenTable::Banks, "banks", "banks"},
        {ScreenTable::AllSales, "sales", "sales"},
        {ScreenTable::SaleReturns, "salereturns", "sales returns"},
        {ScreenTable::AllPurchases, "purchases", "purchases"},
        {ScreenTable::PurchaseReturns, "purchasereturns", "purchase returns"},
        {ScreenTable::SaleInvoice, "saletill", "sales till"},
        {ScreenTable::PurchaseInvoice, "purchasetill", "purchase till"},
    };
    return screens;
}

int child(QWidget* window, const std::function<bool(int)>& open)
{
    for (const Screen& s : listScreens()) {
        const Hold h = measure([&] { open(s.index); }, kSettleMs);
        put(QByteArray("open.") + s.key, {h.longest, double(BenchKit::rssKb())});
    }

    // A number searched in the sales list, typed a key a turn.
    open(ScreenTable::AllSales);
    // The list's opening was measured in the loop above; here it settles first, so that the next
    // hold belongs to the typing.
    BenchKit::turnFor(kSettleMs);
    const QString number = QStringLiteral("10423");
    if (QLineEdit* box = searchBox(window)) {
        // The five keys are one measured action: the hold is the longest over the whole typing,
        // not one for each key.
        const Hold h = measure([&] { type(box, number); }, 5000);
        // The pattern becomes %10423%. Its leading % rules out an index seek, so this reference
        // has to scan.
        const double plain = BusyShopPlain::read(
            "SELECT count(*) FROM sales WHERE is_deleted = 0 AND (CAST(SNO AS TEXT) LIKE ?1 OR CName LIKE ?1)",
            QString(QLatin1Char('%') + number + QLatin1Char('%')));
        put("search.sales", {h.longest, plain, h.settled});
    } else {
        // No "search.sales" figure is put in this case, and the remaining steps still run.
        std::fprintf(stderr, "the sales list shows no search box\n");
    }

    // Back to the dashboard (from the sales list), then the products screen until it settled.
    const Hold home = measure([&] { open(ScreenTable::Home); }, 5000);
    put("back.dashboard", {home.longest, home.settled});
    const Hold products = measure([&] { open(ScreenTable::Products); }, 10000);
    put("open.products", {products.longest, products.settled});

    // The product ledger of every product, as the profit card opens it.
    const int depth = Navigation::depth();
    const Hold ledger = measure([] { Navigation::push(new ProductLedgerScreen()); }, 5000);
    put("open.productledger", {ledger.longest, ledger.settled});
    // Pops only what the push added: with the depth unchanged, a pop would take off the page
    // underneath.
    if (Navigation::depth() > depth)
        Navigation::pop();
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    for (const Screen& s : listScreens()) {
        const QList<double> l = BusyShopFigures::get(figures, QByteArray("open.") + s.key, 2);
        const QByteArray what = QByteArray("opening ") + s.name + ": longest hold (vs a frame)";
        BenchKit::printRow(what.constData(), l[0], kFrameMs, "ms", "no hold over 100 ms");
    }
    const QList<double> search = BusyShopFigures::get(figures, "search.sales", 3);
    BenchKit::printRow("sales list: search \"10423\", hold (vs LIKE scan)", search[0], search[1], "ms",
                       "no hold over 100 ms");
    std::printf("    (shown in %.0f ms)\n", search[2]);
    const std::pair<const char*, const char*> pages[] = {
        {"back.dashboard", "back to the dashboard, hold (vs a frame)"},
        {"open.products", "open the products screen, hold (vs a frame)"},
        {"open.productledger", "open the product ledger, every product (vs a frame)"}};
    for (const auto& [key, what] : pages) {
        const QList<double> l = BusyShopFigures::get(figures, key, 2);
        BenchKit::printRow(what, l[0], kFrameMs, "ms", "no hold over 100 ms");
        std::printf("    (settled in %.0f ms)\n", l[1]);
    }
}

} // namespace BusyShopScreens
