/*
 * Times three jobs on the catalogue pages in a child process and prints them in the parent. The
 * child keeps the products page open as its base: it searches there, opens a ledger above it, then
 * returns to open a ledger from a row. Each result travels as one line under a key that the parent
 * looks up again.
 */
#include "busyshop_catalogue.h"

#include "products/ProductsModel.h"
#include "products/ui/ProductLedgerScreen.h"
#include "products/ui/ProductsScreen.h"
#include "products/ui/ProductsUi.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <cstdio>

namespace BusyShopCatalogue {
namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

// print() relies on this order of values: hold, settled, resident kB. The resident size is read
// after the work has settled.
void measured(const QByteArray& key, const std::function<void()>& work)
{
    const BenchKit::Hold h = BenchKit::measure(work);
    BusyShopFigures::put(key, {h.longest, h.settled, double(BenchKit::rssKb())});
}

} // namespace

QList<std::pair<QByteArray, QString>> operations()
{
    // Each key must match one given to measured() in child(); a key without figures prints as -1.
    return {{"catalogue.search", QStringLiteral("products page: search \"Hon\", typed")},
            {"catalogue.period", QStringLiteral("product ledger (all items): clear the period")},
            {"catalogue.one", QStringLiteral("open a product's ledger")}};
}

int child(QWidget* window, const std::function<bool(int)>& open)
{
    window->resize(1920, 1080);
    BenchKit::turnFor(300);
    open(ScreenTable::Products);
    BenchKit::turnFor(3000);
    auto* products = window->findChild<ProductsScreen*>();
    if (!products)
        return 1;
    measured("catalogue.search", [&] {
        // Each prefix gets a turn of the event loop before the next one arrives, as between
        // keystrokes.
        for (const QString& typed : {QStringLiteral("H"), QStringLiteral("Ho"), QStringLiteral("Hon")}) {
            products->searchField()->setText(typed);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    });
    products->searchField()->clear();
    BenchKit::turnFor(500);

    const int depth = Navigation::depth();
    ProductsUi::openLedger(ProductsModel());
    BenchKit::turnFor(3000);
    auto* ledger = qobject_cast<ProductLedgerScreen*>(Navigation::currentPage());
    if (!ledger)
        return 1;
    measured("catalogue.period", [ledger] { ledger->clearDateFilter(); });
    // Back to the depth noted before the ledger opened, because the next job acts on the products
    // page.
    while (Navigation::depth() > depth)
        Navigation::pop();
    BenchKit::turnFor(300);
    measured("catalogue.one", [products] { products->triggerAction(0, ProductsScreen::Ledger); });
    return 0;
}

void print(const BusyShopFigures::Figures& figures)
{
    for (const auto& [key, name] : operations()) {
        const QList<double> l = BusyShopFigures::get(figures, key, 3);
        const QByteArray what = name.toUtf8() + ": hold (vs a frame)";
        BenchKit::printRow(what.constData(), l[0], kFrameMs, "ms", "no hold over 100 ms");
        std::printf("    (settled in %.0f ms; resident after it: %.0f MB)\n", l[1], l[2] / 1024.0);
    }
}

} // namespace BusyShopCatalogue
