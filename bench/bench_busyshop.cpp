// A busy shop (BusyShop: every table full; `--scale 10` for thirty years with
// every table ten times larger), driven as staff drive it, each child process
// from a cold start to the dashboard, each figure beside its plain reference
// made in the same run:
//   start to the login window and resident memory at the dashboard, against a
//   bare Qt window (separate processes)
//   signing in from the login window to the dashboard, against an empty shop
//   (busyshop_signin)
//   the list screens, a number searched in the sales list, the products
//   screen, back to the dashboard, the product ledger (busyshop_screens)
//   the ledger pages (busyshop_ledgers), the reports (busyshop_reports), the
//   products search and the product ledger's period (busyshop_catalogue)
//   the till and the bookings (busyshop_till)
//   a sale saved while reports, a card read and a sync merge run (busyshop_side)
//   sales and a return 1-2 s apart, alone and during a report (busyshop_rhythm)
//   bookings refused behind another program's write lock, in each language
//   (busyshop_refusals)
//   the start after a run that did not end cleanly (busyshop_uncleanend)
// and at the end the figures as one table, with the everyday operations that
// held the window over 100 ms.
//   bench_busyshop [--scale N] [--shop DIR]   measure (DIR: a shop written before)
//   bench_busyshop --write DIR [--scale N]    write a shop into DIR and stop
//   bench_busyshop --look DIR OUT LANG        pictures of the screens (busyshop_looks)
// Runs headless unless QT_QPA_PLATFORM says otherwise (Xvfb: QT_QPA_PLATFORM=xcb).
#include "BenchKit.h"
#include "BusyShop.h"
#include "busyshop_catalogue.h"
#include "busyshop_figures.h"
#include "busyshop_ledgers.h"
#include "busyshop_looks.h"
#include "busyshop_refusals.h"
#include "busyshop_reports.h"
#include "busyshop_rhythm.h"
#include "busyshop_screens.h"
#include "busyshop_side.h"
#include "busyshop_signin.h"
#include "busyshop_table.h"
#include "busyshop_till.h"
#include "busyshop_uncleanend.h"

#include "app/Startup.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"
#include "shell/DashboardScreen.h"
#include "shell/Vendaro.h"
#include "widgets/Navigation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

QElapsedTimer g_sinceMain;

using BenchKit::waitShown;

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
    *shownMs = BenchKit::ms(g_sinceMain);
    BenchKit::signIn(QStringLiteral("admin"));
    Navigation::setRoot(Navigation::Route::Dashboard);
    BenchKit::turnFor(1500);
    return window;
}

int child(const QString& mode, const QStringList& args)
{
    if (mode == QLatin1String("--bare"))
        return BenchKit::printBareWindow(g_sinceMain, "bare");
    if (mode == QLatin1String("--signin"))
        return BusyShopSignIn::child(args.value(0, QStringLiteral("signin")).toLatin1());
    if (mode == QLatin1String("--unclean"))
        return BusyShopUncleanEnd::child();
    double shown = 0;
    Vendaro* window = startToDashboard(&shown);
    if (mode == QLatin1String("--start")) {
        BusyShopFigures::put("start", {shown, double(BenchKit::rssKb())});
        return 0;
    }
    auto* dashboard = window->findChild<DashboardScreen*>();
    if (!dashboard)
        return 1;
    const auto open = [dashboard](int screen) { return openFromMenu(dashboard, screen); };
    if (mode == QLatin1String("--screens"))
        return BusyShopScreens::child(window, open);
    if (mode == QLatin1String("--till"))
        return BusyShopTill::child(window, open);
    if (mode == QLatin1String("--ledgers"))
        return BusyShopLedgers::child(window, open);
    if (mode == QLatin1String("--reports"))
        return BusyShopReports::child(window);
    if (mode == QLatin1String("--catalogue"))
        return BusyShopCatalogue::child(window, open);
    if (mode == QLatin1String("--side"))
        return BusyShopSide::child(window, open);
    if (mode == QLatin1String("--rhythm"))
        return BusyShopRhythm::child(window, open);
    if (mode == QLatin1String("--refusals"))
        return BusyShopRefusals::child(window, open, args.value(0));
    if (mode == QLatin1String("--look"))
        return BusyShopLooks::child(window, args.value(0, QStringLiteral("looks")), args.value(1, QStringLiteral("en")), open);
    return 1;
}

// The shop's size as its tables hold it.
QString described()
{
    QStringList out;
    for (const char* table : {"products", "product_ledger", "sales", "sales_details", "customer_ledger",
                              "supplier_ledger", "cash_flow", "transections"})
        out << QStringLiteral("%1 %2").arg(sql::scalar(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong())
                   .arg(QLatin1String(table));
    return out.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
    g_sinceMain.start();
    BenchKit::headless();
    BenchKit::quiet();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int scale = 1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0) {
        scale = std::max(1, args.value(at + 1).toInt());
        args.remove(at, 2);
    }
    const QString mode = args.value(0);
    if ((mode == QLatin1String("--hold-read") || mode == QLatin1String("--hold-write")) && args.size() >= 2)
        return BusyShopRhythm::hold(mode, args.at(1));
    if (mode == QLatin1String("--write") && args.size() >= 2) {
        BenchKit::openShop(args.at(1));
        QElapsedTimer t;
        t.start();
        const QString written = BusyShop::write(BusyShop::Size::times(scale));
        std::printf("%s (written in %.0f s)\n", qPrintable(written), BenchKit::ms(t) / 1000);
        return 0;
    }
    if (mode.startsWith(QLatin1String("--")) && mode != QLatin1String("--shop") && args.size() >= 2) {
        QDir::setCurrent(args.at(1));
        BenchKit::pointAtServer(1); // nothing listens: the start-up transfers fail at once
        return child(mode, args.mid(2));
    }

    // A shop given is opened first and alone (no temporary one before it).
    std::optional<BenchKit::Shop> temporary;
    QString dir;
    if (mode == QLatin1String("--shop") && args.size() >= 2) {
        dir = QFileInfo(args.at(1)).absoluteFilePath();
        BenchKit::openShop(dir);
    } else {
        temporary.emplace(BenchKit::Shop::User::None);
        dir = temporary->path();
        QElapsedTimer t;
        t.start();
        const QString written = BusyShop::write(BusyShop::Size::times(scale));
        std::printf("written in %.0f s: %s\n", BenchKit::ms(t) / 1000, qPrintable(written));
    }
    std::printf("the shop (%s): %s\n", qPrintable(dir), qPrintable(described()));
    std::fflush(stdout);
    OfflineDB::close(); // the children have the file to themselves

    BusyShopFigures::Figures all;
    QList<double> bare, start, bareRss, dashRss;
    for (int i = 0; i < 3; ++i) {
        const QList<double> b = BusyShopFigures::get(BusyShopFigures::run(QStringLiteral("--bare"), dir), "bare", 2);
        const QList<double> s = BusyShopFigures::get(BusyShopFigures::run(QStringLiteral("--start"), dir), "start", 2);
        bare << b[0];
        bareRss << b[1];
        start << s[0];
        dashRss << s[1];
    }
    all.insert("start", {BenchKit::median(start), BenchKit::median(bare)});
    all.insert("memory", {BenchKit::median(dashRss) / 1024.0, BenchKit::median(bareRss) / 1024.0});
    all.insert(BusyShopSignIn::run(dir));
    for (const char* mode : {"--screens", "--ledgers", "--catalogue", "--till", "--side", "--rhythm", "--reports", "--unclean"})
        all.insert(BusyShopFigures::run(QString::fromLatin1(mode), dir));
    for (const QString& language : BusyShopRefusals::languages())
        all.insert(BusyShopFigures::run(QStringLiteral("--refusals"), dir, {language}));

    std::printf("\n%-52s %12s %12s %8s   %s\n", "", "ours", "plain", "ratio", "aim");
    BenchKit::printRow("start to the login window (vs a bare Qt window)", all["start"][0], all["start"][1], "ms",
                       "within 3x");
    BenchKit::printRow("resident memory at the dashboard (vs a bare window)", all["memory"][0], all["memory"][1],
                       "MB", "within 4x");
    BusyShopSignIn::print(all);
    BusyShopScreens::print(all);
    BusyShopLedgers::print(all);
    BusyShopTill::print(all);
    BusyShopCatalogue::print(all);
    BusyShopSide::print(all);
    BusyShopRhythm::print(all);
    BusyShopRefusals::print(all);
    BusyShopReports::print(all);
    BusyShopUncleanEnd::print(all);
    BusyShopTable::print(all, scale);
    return 0;
}
