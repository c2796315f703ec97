// A year of a busy shop: 100,000 products and 100,000 ledger rows. Each figure
// is printed beside the plain work in the same run, with the ratio:
//   start to the login window          against a bare Qt window (separate processes)
//   a 20-line sale's stock postings    against the same rows written with plain SQLite
//   opening the products screen, a broad search keystroke   against one frame (16.7 ms)
//   resident memory at the dashboard   against the catalogue's raw size
//   merge of the downloaded products and ledger rows   against a plain insert in one transaction
//   the window's longest stall while both download     against one frame
// Runs headless unless QT_QPA_PLATFORM says otherwise (Xvfb: QT_QPA_PLATFORM=xcb).
#include "BenchKit.h"
#include "ShopData.h"

#include "app/Registrations.h"
#include "app/Startup.h"
#include "core/Booking.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "products/ProductLedgerController.h"
#include "products/ProductsController.h"
#include "products/StockPostings.h"
#include "products/ui/ProductsScreen.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "shell/Vendaro.h"
#include "sync/RowMerger.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProducts = 100000;
constexpr int kLedger = 100000;
constexpr double kFrameMs = 1000.0 / 60.0;

QElapsedTimer g_sinceMain;

using BenchKit::median;
using BenchKit::ms;
using BenchKit::printRow;
using BenchKit::waitShown;
using BenchKit::pointAtServer;

void settle(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// ---- child processes -------------------------------------------------------

int childStart()
{
    Vendaro* window = Startup::run();
    waitShown(window);
    const double shown = ms(g_sinceMain);
    // Signed in, at the dashboard, after its start-up work has run.
    BenchKit::signIn(QStringLiteral("admin"));
    Navigation::setRoot(Navigation::Route::Dashboard);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("%.2f %ld\n", shown, BenchKit::rssKb());
    return 0;
}

QList<double> runChild(const QString& mode, const QString& dir)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({mode, dir});
    p.start();
    p.waitForFinished(120000);
    QList<double> out;
    for (const QByteArray& part : p.readAllStandardOutput().trimmed().split(' '))
        out << part.toDouble();
    return out.size() == 2 ? out : QList<double>{-1, -1};
}

// ---- in-process measures ---------------------------------------------------

// One line of a sale as the till books it: one unit of a product out.
StockPostings::Line saleLine(int line, int sale)
{
    StockPostings::Line l;
    l.productId = ShopData::productId(line * 997);
    l.movement = StockPostings::Movement::Sale;
    l.quantity = Quantity::fromDouble(1);
    l.invoiceNo = 900000 + sale;
    l.description = QStringLiteral("Sold 1.00 to Walk-in Customer");
    return l;
}

// Median of several 20-line sales booked through the stock postings (with the
// event-loop turn that follows), and of the same writes in plain SQLite.
std::pair<double, double> salePostings()
{
    QList<double> ours, plain;
    for (int sale = 0; sale < 9; ++sale) {
        QList<StockPostings::Line> lines;
        for (int line = 0; line < 20; ++line)
            lines << saleLine(line, sale);
        QElapsedTimer t;
        t.start();
        const Outcome ok = StockPostings::post(lines);
        settle(1);
        ours << ms(t);
        if (!ok)
            std::printf("sale failed\n");

        t.restart();
        Booking booking;
        sql::Prepared stock(QStringLiteral("UPDATE products SET quantity = COALESCE(quantity, 0) - ?, "
                                           "sync_status = 'pending', updated_at = ? WHERE id = ?"));
        sql::Prepared row(QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, "
                                         "is_deleted, updated_at, sale_quantity, description, date, time, branchId) "
                                         "VALUES (?,?,?,'pending',0,?,1,'Sold','03-07-2025','10:00:00',1)"));
        for (int line = 0; line < 20; ++line) {
            stock.exec({1.0, QStringLiteral("2026-01-01T00:00:00Z"), ShopData::productId(line * 997)});
            row.exec({1900000000000000000LL + sale * 100 + line, 900000 + sale, ShopData::itemCode(line * 997),
                      QStringLiteral("2026-01-01T00:00:00Z")});
        }
        booking.commit();
        plain << ms(t);
    }
    return {median(ours), median(plain)};
}

// Runs fn with a 1 ms timer ticking; the longest gap between ticks until done.
double longestStall(const std::function<void(std::function<void()>)>& fn, double* totalMs)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double gap = ms(since);
        longest = std::max(longest, gap);
        since.restart();
    });
    bool done = false;
    QElapsedTimer total;
    total.start();
    since.start();
    tick.start();
    fn([&done] { done = true; });
    while (!done && total.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    *totalMs = ms(total);
    return longest;
}

double batchedMerge(const MergePlan& plan, const QJsonArray& rows)
{
    QElapsedTimer t;
    t.start();
    bool done = false;
    QObject context;
    RowMerger::mergeInBatches(plan, rows, &context, {}, [&done](const MergeStats&) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return ms(t);
}

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    BenchKit::headless();
    BenchKit::quiet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3) {
        QDir::setCurrent(args.at(2));
        pointAtServer(1); // nothing listens: the start-up transfers fail at once
        return args.at(1) == QLatin1String("--bare") ? BenchKit::printBareWindow(g_sinceMain) : childStart();
    }

    const BenchKit::Shop shop(BenchKit::Shop::User::None);
    std::printf("building the shop: %d products, %d ledger rows ...\n", kProducts, kLedger);
    const QJsonArray products = ShopData::products(kProducts);
    const QJsonArray ledger = ShopData::ledger(kLedger, kProducts);
    QElapsedTimer t;
    t.start();
    ShopData::insertProducts(products);
    const double plainProducts = ms(t);
    t.restart();
    ShopData::insertLedger(ledger);
    const double plainLedger = ms(t);
    const double catalogueMb = ShopData::rawMb(QStringLiteral("products"));

    // Start-up, each in a process of its own.
    QList<double> bare, start, bareRss, dashRss;
    for (int i = 0; i < 3; ++i) {
        const QList<double> b = runChild(QStringLiteral("--bare"), shop.path());
        const QList<double> s = runChild(QStringLiteral("--start"), shop.path());
        bare << b.at(0);
        bareRss << b.at(1);
        start << s.at(0);
        dashRss << s.at(1);
    }

    // The shop at work: the screens over the registered controllers.
    ShopData::ReplyServer replies({{"/products/by-branchId/", ShopData::envelope(ShopData::products(kProducts, 1))},
                                   {"/product-ledger/by-branch/", ShopData::envelope(ShopData::ledger(kLedger, kProducts, 1))}});
    pointAtServer(replies.port());
    BenchKit::signIn(QStringLiteral("admin"));
    auto* lc = new ProductLedgerController();
    auto* pc = new ProductsController();
    Registry::put(lc);
    Registry::put(pc);
    settle(5);

    // The application's look and pages, as start-up sets them up.
    Theme::apply(app);
    Registrations::registerAll();
    Vendaro window;
    window.show();
    waitShown(&window);
    // Staff reach the products from the dashboard, which has drawn its texts.
    Navigation::setRoot(Navigation::Route::Dashboard);
    settle(5);
    t.restart();
    auto* screen = new ProductsScreen();
    window.setRootPage(screen);
    settle(2);
    const double openCold = ms(t); // the screen shows its first page; nothing is read after it
    // Scrolled to the end: the last page read through the index, not the pages before it.
    auto* table = window.currentPage()->findChild<QAbstractItemView*>(QStringLiteral("productsTable"));
    double scrollMs = 0;
    const double scrollStall = longestStall(
        [&](std::function<void()> done) {
            if (table)
                table->scrollToBottom();
            QTimer::singleShot(0, done);
        },
        &scrollMs);
    t.restart();
    window.setRootPage(new ProductsScreen());
    settle(2);
    const double openWarm = ms(t);
    auto* search = window.currentPage()->findChild<QLineEdit*>(QStringLiteral("searchField"));
    t.restart();
    search->setText(QStringLiteral("a"));
    settle(2);
    const double broadKey = ms(t);
    t.restart();
    search->setText(QString());
    settle(2);
    const double emptySearch = ms(t);

    const auto [sale, plainSale] = salePostings();

    // Both downloads at once, every row already present (the update path),
    // with the products screen showing.
    double downloadMs = 0;
    const double stall = longestStall(
        [&](std::function<void()> done) {
            auto left = std::make_shared<int>(2);
            const auto one = [left, done](const Outcome&) {
                if (--*left == 0)
                    done();
            };
            pc->sync().pull(one);
            lc->syncProductLedgersWithServer(one);
        },
        &downloadMs);

    // The merges alone into empty tables, with the entities' own plans.
    sql::exec("DELETE FROM products");
    sql::exec("DELETE FROM product_ledger");
    const double mergeProducts = batchedMerge(ProductsController::mergePlan(), products);
    const double mergeLedger = batchedMerge(ProductLedgerController::mergePlan(), ledger);

    std::printf("\n%-52s %12s %12s %8s   %s\n", "", "ours", "plain", "ratio", "aim");
    printRow("start to the login window (vs a bare Qt window)", median(start), median(bare), "ms", "within 3x");
    printRow("a 20-line sale's stock postings (vs plain SQLite)", sale, plainSale, "ms", "within 3x");
    printRow("opening the products screen, first (vs one frame)", openCold, kFrameMs, "ms", "under 50 ms");
    printRow("scrolled to the last product: longest stall (vs a frame)", scrollStall, kFrameMs, "ms", "under 100 ms");
    printRow("opening the products screen again (vs one frame)", openWarm, kFrameMs, "ms", "under 50 ms");
    printRow("search keystroke \"a\", most rows match (vs one frame)", broadKey, kFrameMs, "ms", "under 50 ms");
    printRow("emptying the search (vs one frame)", emptySearch, kFrameMs, "ms", "under 50 ms");
    const double dashMb = (median(dashRss) - median(bareRss)) / 1024.0;
    printRow("resident memory at the dashboard over a bare window", dashMb, catalogueMb, "MB", "under 2x");
    printRow("merge of 100,000 products, empty table (vs insert)", mergeProducts, plainProducts, "ms", "at most 2x");
    printRow("merge of 100,000 ledger rows, empty table (vs insert)", mergeLedger, plainLedger, "ms", "at most 2x");
    printRow("longest window stall while both download (vs a frame)", stall, kFrameMs, "ms", "under 100 ms");
    std::printf("(the two downloads, every row updated, took %.0f ms; resident at the dashboard %.0f MB, "
                "bare window %.0f MB)\n",
                downloadMs, median(dashRss) / 1024.0, median(bareRss) / 1024.0);
    return 0;
}
