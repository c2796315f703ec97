/*
 * Measures the click that takes a user from the login window to the dashboard. run() starts
 * separate processes in turn for the busy shop and an empty one; in each, child() starts the
 * application, makes sure the user exists, fills in the form and puts the click's figures under
 * the given key. run() then reduces the repeats to medians, which print() shows side by side.
 */
#include "busyshop_signin.h"

#include "BenchKit.h"

#include "app/Startup.h"
#include "core/Ids.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "shell/DashboardScreen.h"
#include "shell/Vendaro.h"
#include "users/PasswordHasher.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace BusyShopSignIn {
namespace {

using BusyShopFigures::Hold;
using BusyShopFigures::measure;
using BusyShopFigures::put;

constexpr int kSettleMs = 3000;
const QString kEmail = QStringLiteral("bench@shop.example");
const QString kPassword = QStringLiteral("bench-secret");

// The busy shop is written without users: the one who signs in.
void addUser()
{
    // The repeated sign-ins share a directory, so the user written by the first is found by those
    // after it. Deleted rows count too.
    if (sql::scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE email = ?"), {kEmail}).toInt() > 0)
        return;
    sql::exec(QStringLiteral("INSERT INTO users (id, name, email, password, role, branchId, updated_at, is_deleted, "
                             "sync_status) VALUES (?, 'Bench', ?, ?, 'admin', 1, ?, 0, 'synced')"),
              {UniqueIdGenerator::generate(), kEmail, PasswordHasher::hash(kPassword), TimeUtil::nowUtcIso()});
}

} // namespace

int child(const QByteArray& key)
{
    // QSettings() picks its store by the application name, so the name is set first: the clear
    // below then empties the bench's own preferences, not those of another name.
    QCoreApplication::setApplicationName(QStringLiteral("bench_busyshop-signin"));
    QSettings().clear();
    QWidget* window = Startup::run();
    if (!window)
        return 1;
    BenchKit::waitShown(window);
    addUser();
    BenchKit::turnFor(1500); // the start-up's own work first
    auto* email = window->findChild<QLineEdit*>(QStringLiteral("email"));
    auto* password = window->findChild<QLineEdit*>(QStringLiteral("password"));
    auto* login = window->findChild<QPushButton*>(QStringLiteral("loginButton"));
    // These are object names set in the login window; if one changes there, this stops with no
    // figure put.
    if (!email || !password || !login) {
        std::fprintf(stderr, "the login window shows no e-mail, password or login button\n");
        return 1;
    }
    // Set in one go and outside measure(), so filling in the form adds nothing to the hold.
    email->setText(kEmail);
    password->setText(kPassword);
    const Hold h = measure([login] { login->click(); }, kSettleMs);
    const bool dashboard = window->findChild<DashboardScreen*>() != nullptr;
    // Looked for only after the measured time, so a dashboard that is missing by then gives -1 in
    // place of the hold, while the other two values stay as measured.
    put(key, {dashboard ? h.longest : -1, h.call, h.settled});
    return 0;
}

BusyShopFigures::Figures run(const QString& dir)
{
    // One directory serves the three empty-shop runs and is removed when run() returns.
    const QTemporaryDir empty;
    QList<double> shop[3];
    QList<double> bare[3];
    // Shop and empty shop take turns, so a machine that slows down over time weighs on both alike.
    for (int i = 0; i < 3; ++i) {
        const QList<double> s = BusyShopFigures::get(BusyShopFigures::run(QStringLiteral("--signin"), dir), "signin", 3);
        const QList<double> e = BusyShopFigures::get(
            BusyShopFigures::run(QStringLiteral("--signin"), empty.path(), {QStringLiteral("signin.empty")}),
            "signin.empty", 3);
        // Turns one list per run into one list per figure. Holds of 40, 900 and 45 ms give 45, so
        // one stray run does not decide; the three medians may come from different runs.
        for (int v = 0; v < 3; ++v) {
            shop[v] << s[v];
            bare[v] << e[v];
        }
    }
    BusyShopFigures::Figures out;
    out.insert("signin", {BenchKit::median(shop[0]), BenchKit::median(shop[1]), BenchKit::median(shop[2])});
    out.insert("signin.empty", {BenchKit::median(bare[0]), BenchKit::median(bare[1]), BenchKit::median(bare[2])});
    return out;
}

void print(const BusyShopFigures::Figures& figures)
{
    const QList<double> shop = BusyShopFigures::get(figures, "signin", 3);
    const QList<double> empty = BusyShopFigures::get(figures, "signin.empty", 3);
    BenchKit::printRow("sign in to the dashboard: longest hold (vs an empty shop)", shop[0], empty[0], "ms",
                       "no hold over 100 ms");
    std::printf("    (the click itself %.0f ms, settled in %.0f ms; the empty shop's click %.0f ms)\n", shop[1], shop[2],
                empty[1]);
}

} // namespace BusyShopSignIn
