// A busy shop's three years (BusyShop: every table full), driven as staff
// drive it from a cold start, each figure beside its plain reference:
//   start to the login window          against a bare Qt window (separate processes)
//   resident memory at the dashboard   against a bare Qt window
//   opening each list screen from the dashboard: the longest hold of the
//   window while it opens and settles, against one frame
// Runs headless unless QT_QPA_PLATFORM says otherwise (Xvfb: QT_QPA_PLATFORM=xcb).
#include "BenchKit.h"
#include "BusyShop.h"
#include "busyshop_catalogue.h"
#include "busyshop_ledgers.h"
#include "busyshop_looks.h"
#include "busyshop_reports.h"
#include "busyshop_till.h"

#include "app/Startup.h"
#include "core/OfflineDB.h"
#include "shell/DashboardScreen.h"
#include "shell/Vendaro.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

QElapsedTimer g_sinceMain;

using BenchKit::median;
using BenchKit::ms;
using BenchKit::printRow;
using BenchKit::waitShown;

// The longest the window's thread is held while work() runs and the event
// loop then settles for settleMs: the widest gap between ticks of a 1 ms timer.
double longestHold(const std::function<void()>& work, int settleMs)
{
    QElapsedTimer since; // from the first check, once work() returned
    return BenchKit::longestHold(work, [&] {
        if (!since.isValid())
            since.start();
        return since.elapsed() >= settleMs;
    }, settleMs);
}

// Opens a screen as a tap on its menu entry (inside its submenu when it has one).
bool openFromMenu(DashboardScreen* dashboard, int screenIndex)
{
    const QList<MenuEntry>& menu = dashboard->menuItems();
    for (int i = 0; i < menu.size(); ++i) {
        if (menu[i].screenIndex == screenIndex) {
            dashboard->handleMenuSelection(i);
            return true;
        }
        for (int j = 0; j < menu[i].submenu.size(); ++j) {
            if (menu[i].submenu[j].screenIndex == screenIndex) {
                dashboard->handleSubmenuSelection(i, j);
                return true;
            }
        }
    }
    return false;
}

// ---- child processes -------------------------------------------------------

Vendaro* startToDashboard(double* shownMs)
{
    Vendaro* window = Startup::run();
    waitShown(window);
    *shownMs = ms(g_sinceMain);
    BenchKit::signIn(QStringLiteral("admin"));
    Navigation::setRoot(Navigation::Route::Dashboard);
    BenchKit::turnFor(1500);
    return window;
}

int childStart()
{
    double shown = 0;
    startToDashboard(&shown);
    std::printf("%.2f %ld\n", shown, BenchKit::rssKb());
    return 0;
}

struct Screen {
    int index;
    const char* name;
};

const Screen kScreens[] = {
    {ScreenTable::Expenses, "expenses"},           {ScreenTable::CashFlow, "cash book"},
    {ScreenTable::Transactions, "journal"},        {ScreenTable::Employees, "employees"},
    {ScreenTable::Customers, "customers"},         {ScreenTable::Suppliers, "suppliers"},
    {ScreenTable::Banks, "banks"},                 {ScreenTable::AllSales, "sales"},
    {ScreenTable::SaleReturns, "sales returns"},   {ScreenTable::AllPurchases, "purchases"},
    {ScreenTable::PurchaseReturns, "purchase returns"}, {ScreenTable::SaleInvoice, "sales till"},
    {ScreenTable::PurchaseInvoice, "purchase till"},
};

// Each screen opened from the dashboard in turn, in one process: prints
// "<hold ms> <resident kB>" a line, in the order of kScreens.
int childScreens()
{
    double shown = 0;
    Vendaro* window = startToDashboard(&shown);
    auto* dashboard = window->findChild<DashboardScreen*>();
    for (const Screen& s : kScreens) {
        double hold = -1;
        if (dashboard)
            hold = longestHold([&] { openFromMenu(dashboard, s.index); }, 1500);
        std::printf("%.2f %ld\n", hold, BenchKit::rssKb());
        std::fflush(stdout);
    }
    return 0;
}

QList<QList<double>> runChild(const QString& mode, const QString& dir)
{
    QProcess p;
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({mode, dir});
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel); // the drivers say on stderr what went wrong
    p.start();
    p.waitForFinished(600000);
    QList<QList<double>> lines;
    for (const QByteArray& line : p.readAllStandardOutput().trimmed().split('\n')) {
        QList<double> out;
        for (const QByteArray& part : line.trimmed().split(' '))
            out << part.toDouble();
        lines << (out.size() >= 2 ? out : QList<double>{-1, -1});
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    BenchKit::headless();
    BenchKit::quiet();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--write")) { // the shop kept for looking at
        QDir().mkpath(args.at(2));
        QDir::setCurrent(args.at(2));
        OfflineDB::init();
        Startup::registerOnDemand();
        std::printf("%s\n", qPrintable(BusyShop::write()));
        return 0;
    }
    if (args.size() >= 3) {
        QDir::setCurrent(args.at(2));
        BenchKit::pointAtServer(1); // nothing listens: the start-up transfers fail at once
        if (args.at(1) == QLatin1String("--bare"))
            return BenchKit::printBareWindow(g_sinceMain);
        if (args.at(1) == QLatin1String("--reports"))
            return BusyShopReports::child();
        if (args.at(1) == QLatin1String("--look")) {
            double shown = 0;
            Vendaro* window = startToDashboard(&shown);
            auto* dashboard = window->findChild<DashboardScreen*>();
            return BusyShopLooks::child(window, args.value(3, QStringLiteral("looks")), args.value(4, QStringLiteral("en")),
                                        [dashboard](int screen) { return openFromMenu(dashboard, screen); });
        }
        const bool till = args.at(1) == QLatin1String("--till");
        const bool catalogue = args.at(1) == QLatin1String("--catalogue");
        if (till || catalogue || args.at(1) == QLatin1String("--ledgers")) {
            double shown = 0;
            Vendaro* window = startToDashboard(&shown);
            auto* dashboard = window->findChild<DashboardScreen*>();
            const auto open = [dashboard](int screen) { return openFromMenu(dashboard, screen); };
            return till        ? BusyShopTill::child(window, open)
                 : catalogue ? BusyShopCatalogue::child(window, open)
                             : BusyShopLedgers::child(window, open);
        }
        return args.at(1) == QLatin1String("--screens") ? childScreens() : childStart();
    }

    const BenchKit::Shop shop(BenchKit::Shop::User::None);
    QElapsedTimer t;
    t.start();
    const QString written = BusyShop::write();
    std::printf("the shop: %s (written in %.0f s)\n", qPrintable(written), ms(t) / 1000);

    QList<double> bare, start, bareRss, dashRss;
    for (int i = 0; i < 3; ++i) {
        const QList<double> b = runChild(QStringLiteral("--bare"), shop.path()).value(0);
        const QList<double> s = runChild(QStringLiteral("--start"), shop.path()).value(0);
        bare << b.value(0);
        bareRss << b.value(1);
        start << s.value(0);
        dashRss << s.value(1);
    }
    const QList<QList<double>> screens = runChild(QStringLiteral("--screens"), shop.path());
    const QList<QList<double>> till = runChild(QStringLiteral("--till"), shop.path());
    const QList<QList<double>> ledgers = runChild(QStringLiteral("--ledgers"), shop.path());
    const QList<QList<double>> catalogue = runChild(QStringLiteral("--catalogue"), shop.path());

    std::printf("\n%-52s %12s %12s %8s   %s\n", "", "ours", "plain", "ratio", "aim");
    printRow("start to the login window (vs a bare Qt window)", median(start), median(bare), "ms", "within 3x");
    printRow("resident memory at the dashboard (vs a bare window)", median(dashRss) / 1024.0, median(bareRss) / 1024.0,
        "MB", "within 4x");
    for (int i = 0; i < int(std::size(kScreens)); ++i) {
        const QList<double> s = screens.value(i, {-1, -1});
        const QByteArray what = QByteArray("opening ") + kScreens[i].name + ": longest hold (vs a frame)";
        printRow(what.constData(), s.value(0), kFrameMs, "ms", "no hold over 100 ms");
    }
    if (!screens.isEmpty())
        std::printf("(resident after the last screen: %.0f MB)\n", screens.last().value(1) / 1024.0);
    BusyShopLedgers::print(ledgers);
    BusyShopCatalogue::print(catalogue);
    BusyShopReports::printRows(shop.path());
    BusyShopTill::print(till);
    return 0;
}
