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
#include <QTimer>

#include <cstdio>

namespace BusyShopCatalogue {
namespace {

using BenchKit::ms;

constexpr double kFrameMs = 1000.0 / 60.0;
// A gap between ticks above this is work on the window's thread.
constexpr double kBusyGapMs = 5;

const char* const kNames[] = {"open the products page", "products page: search \"Hon\", typed",
                              "open the product ledger (all items)", "product ledger: clear the period",
                              "open a product's ledger"};

// The longest gap between ticks of a 1 ms timer while work() runs and the
// event loop then turns for settleMs, and when the last busy gap ended.
void measure(const std::function<void()>& work, int settleMs = 2000)
{
    double longest = 0;
    double settled = 0;
    QElapsedTimer since;
    QElapsedTimer total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = ms(since);
        longest = std::max(longest, gap);
        if (gap > kBusyGapMs)
            settled = ms(total);
        since.restart();
    });
    tick.start();
    total.start();
    since.start();
    work();
    settled = std::max(settled, ms(total));
    // Turned after the work too, so that the gap it made is counted.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("%.2f %.2f %ld\n", longest, settled, BenchKit::rssKb());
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
