#include "busyshop_catalogue.h"

#include "BenchKit.h"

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

const char* const kNames[] = {"open the products page", "products page: search \"Hon\", typed",
                              "open the product ledger (all items)", "product ledger: clear the period",
                              "open a product's ledger"};

// Prints "<hold ms> <settled ms> <resident kB>".
void measure(const std::function<void()>& work)
{
    const BenchKit::Hold h = BenchKit::measure(work);
    std::printf("%.2f %.2f %ld\n", h.longest, h.settled, BenchKit::rssKb());
    std::fflush(stdout);
}

} // namespace

int child(QWidget* window, const std::function<bool(int)>& open)
{
    window->resize(1920, 1080);
    BenchKit::turnFor(300);
    measure([&] { open(ScreenTable::Products); });
    auto* products = window->findChild<ProductsScreen*>();
    if (!products)
        return 1;
    measure([&] {
        for (const QString& typed : {QStringLiteral("H"), QStringLiteral("Ho"), QStringLiteral("Hon")}) {
            products->searchField()->setText(typed);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    });
    products->searchField()->clear();
    BenchKit::turnFor(500);

    const int depth = Navigation::depth();
    measure([] { ProductsUi::openLedger(ProductsModel()); });
    auto* ledger = qobject_cast<ProductLedgerScreen*>(Navigation::currentPage());
    if (!ledger)
        return 1;
    measure([ledger] { ledger->clearDateFilter(); });
    while (Navigation::depth() > depth)
        Navigation::pop();
    BenchKit::turnFor(300);
    measure([products] { products->triggerAction(0, ProductsScreen::Ledger); });
    return 0;
}

void print(const QList<QList<double>>& lines)
{
    for (int i = 0; i < int(std::size(kNames)); ++i) {
        const QList<double> l = lines.value(i, {-1, -1, -1});
        const QByteArray what = QByteArray(kNames[i]) + ": hold (vs a frame)";
        BenchKit::printRow(what.constData(), l.value(0), kFrameMs, "ms", "no hold over 100 ms");
        std::printf("    (settled in %.0f ms; resident after it: %.0f MB)\n", l.value(1), l.value(2) / 1024.0);
    }
}

} // namespace BusyShopCatalogue
